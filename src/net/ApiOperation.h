#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <array>
#include <vector>

// The declarative description of one server operation of the main API and components builders:
// where it goes, how it is sent and which fields it carries, in order. The builders turn an entry
// and the caller's arguments into a request (ApiRequestBuilder); the tables live in
// MainApiOperations.cpp and ComponentsOperations.cpp.
namespace apiop {

// Where a request goes: a server role of BaseUrls, or one of the open platforms (configuration).
enum class Base {
    ApiBaseUrl,
    ApiPaperUrl,
    ApiBaseChatFileUrl,
    ApiMSgUrl,
    ApiKeyboard,
    ApiQaUrl,
    ApiStockRealUrl,
    ApiKLineUrl,
    ApiStockF10Url,
    ApiStockNRPMsgUrl,
    ApiPushUrl,
    ApiSquareUrl,
    Apiqmxcptv1Url,
    ApiInvestor,
    ApiqmxKLineGameUrl,
    ApiqmxVsgameUrl,
    SinaWeibo, // base + path + ".json"
    TencentQQ, // base + path
    WeChat,    // base + path; a query text of its own without the common fields
};

enum class Verb { Get, Post, UploadBm, Upload };

enum class FieldKind {
    Const,       // name = text
    Arg,         // name = args[0], formatted by text ("", "%d", "%ld", "%f")
    Optional,    // like Arg, but left out when the argument is null or empty
    Join,        // name = text with its placeholders (%@ %d %ld %f) filled by args in order;
                 // "%B" stands for the file server's base URL
    Choice,      // name = text when args[0] is true, alt otherwise
    NamedByArg,  // the name is args[0]; the value is text filled by args[1..]
    CycleName,   // name = the K-line method of cycle args[0]
    CompanyType, // name = "director" for args[0] == 0, "executive" for > 0; left out when < 0
    CurrentUser, // name = the signed-in user's id
};

struct Field {
    FieldKind kind = FieldKind::Const;
    const char *name = "";
    const char *text = "";
    const char *alt = "";
    std::array<qint8, 8> args{};
    qint8 argCount = 0;
};

struct Form {
    Base base = Base::ApiBaseUrl;
    const char *path = ""; // empty: the base URL itself
    Verb verb = Verb::Post;
    int fileArg = -1; // the argument naming the uploaded file
    std::vector<Field> fields;
};

// When an operation has a second form, which argument picks it.
enum class Switch {
    None,
    EmptyArg, // the alternative form when args[switchArg] is null or empty
    NullArg,  // the alternative form when args[switchArg] is null (an empty text keeps the form)
    ZeroArg,  // the alternative form when args[switchArg] is 0
    KLine,    // cycles 0-3: the minute-line operation; 4-7: the form itself; others: nothing
};

struct Operation {
    const char *selector = ""; // "reqLogin:userAccount:password:type:sessionGet:httpFinish:httpFaild:"
    Form form;
    Switch choose = Switch::None;
    int switchArg = -1;
    Form alt;
    bool rawQuery = false; // WeChat: the query is the first field's text alone, no common fields
};

// The selector's pieces and, from the naming rules, which piece is the owner, which are the
// callbacks, and the argument names in order (every other piece).
struct Signature {
    QString name; // the first piece
    QStringList pieces;
    int ownerPiece = 0;
    int finishPiece = 0;
    QStringList argNames;
};
Signature signatureOf(const char *selector, bool ownerIsDelegatePiece);

// The K-line method of a cycle of getKLineData (0-7), "" for any other.
QString kLineMethod(qint64 cycle);

} // namespace apiop
