#pragma once

// Picture addresses and drawn avatars of the stand-in.
//
// The stand-in keeps a picture it serves by its path ("/qmx/user/avatar.do?id=10001") and builds
// the address a client gets from the port the request came in on, so the addresses it hands out
// answer whatever port it listens on today. An address an earlier run stored whole
// ("http://127.0.0.1:<port>/qmx/...", the form older account files hold) is read back as its path.
// Addresses of other hosts (the open platforms' avatars of a real service) stay as they are.
//
// Every user has a face: a user without a picture of their own gets the drawn avatar at
// faceAddress(), a round picture in a colour of the user's id with the first character of the name.
#include <QByteArray>
#include <QString>
#include <QVariant>

#include <memory>

class AccountStore;
class QImage;
class StandinServer;

namespace standinpictures {

// The host part of the stand-in's addresses on `port`.
QString host(quint16 port);
// The address a client gets for a stored picture (a path, an old whole address or another host's).
QString address(const QString &stored, quint16 port);
// What is stored for an address: its path when it is the stand-in's own, else the address itself.
QString storedForm(const QString &address);

// The path of the drawn avatar of a user (an account, or a demo user who is none: then `name`
// says what to draw).
QString facePath(const QString &userId, const QString &name = QString());
// A user's avatar address: the stored picture, or the drawn one.
QString avatarAddress(const QString &stored, const QString &userId, quint16 port, const QString &name = QString());

// A reply with the avatars of its users as addresses on `port`: in every object of the tree that
// names a "userId", its "headurl" or "headUrl" (a stored path, an old whole address, or empty for
// the drawn face with the first character of "userName" or "name").
QVariant withAvatarAddresses(const QVariant &reply, quint16 port);

// The PNG file of a picture the stand-in drew.
QByteArray pngBytes(const QImage &image);

// A round avatar of `size` pixels, antialiased, coloured by `seed`, with the first character of
// `name` (nothing drawn when it is empty).
QByteArray drawAvatarPng(const QString &seed, const QString &name, int size);

// Serves the drawn avatars at "/qmx/user/face.do?id=<digits>[&name=...][&size=N]": the account's
// name when the id is an account, else the `name` field.
void installFaceRoute(StandinServer &server, std::shared_ptr<AccountStore> store);

} // namespace standinpictures
