#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class OpenPlatformStandin;

// The demo run's WeChat, Sina Weibo and QQ: apps played by the program itself
// (platform::StandinSocialApp) with the identities of the stand-in's open platforms, answering
// through `openUrl` (the application's URL handler). `only` is the value of QMX_STANDIN_APPS: a
// comma-separated list of "wechat", "weibo" and "qq" that leaves the others absent; empty for all
// three. Answers the names of the apps installed. The speech service (platform::StandinSpeech: a
// typing sheet for dictation, silent reading with progress) is installed in every case.
QStringList installStandinApps(const OpenPlatformStandin &platforms, const QString &only,
                               std::function<void(const QString &url)> openUrl);

// The demo run's address book and text composer: the stand-in's demo vCard (about 25 people, some
// of them stand-in users) when the user chose no vCard of their own, and the composer sheet
// "短信（演示）", whose sent messages go to `log` instead of leaving the machine.
void installStandinDevices(std::function<void(const QString &line)> log);
