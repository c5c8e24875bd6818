#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <array>
#include <initializer_list>
#include <vector>

// The declarative description of one server operation of the main API and components builders:
// where it goes, how it is sent and which fields it carries, in order. The builders turn an entry
// and the caller's arguments into a request (ApiRequestBuilder); the tables live in
// MainApiOperations.cpp and ComponentsOperations.cpp and are written with the helpers at the end
// of this header. The stand-in server reads the same tables for its catalog of operations, so this
// header and the tables need nothing but Qt Core.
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
    List,        // name = the arguments that are not empty, joined by text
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
    // The replies carry "success": a reply without "success": true reaches the fail callback
    // (QMXHttpError::Refused) instead of the finish callback.
    bool checksSuccess = false;

    // ---- modifiers for writing the tables ------------------------------------------------------
    // The second form when the argument `piece` is null or empty (postWhenEmpty) or null
    // (postWhenNull): the same fields without those that read `piece`, posted without a file, to
    // `path` when one is given.
    Operation postWhenEmpty(const char *piece, const char *path = nullptr) &&;
    Operation postWhenNull(const char *piece) &&;
    // getKLineData: the cycle argument `piece` picks the minute-line operation or this form.
    Operation kLineCycle(const char *piece) &&;
    // See checksSuccess.
    Operation checkingSuccess() &&;
};

// The selector's pieces and, from the naming rules, which piece is the owner, which are the
// callbacks, and the argument names in order (every other piece). The owner is the piece
// "delegate" when there is one, the first piece otherwise; a last piece "QueueReset" after the
// callbacks is neither an argument nor a callback.
struct Signature {
    QString name; // the first piece
    QStringList pieces;
    int ownerPiece = 0;
    int finishPiece = 0;
    QStringList argNames;
};
Signature signatureOf(const char *selector);

// The K-line method of a cycle of getKLineData (0-7), "" for any other.
QString kLineMethod(qint64 cycle);

// ---- writing the tables ------------------------------------------------------------------------
// A field names its arguments by their pieces of the selector; op() resolves them to positions
// and stops the program on a name the selector does not have, so a mistyped name shows the first
// time the table is read.
struct FieldSpec {
    FieldKind kind = FieldKind::Arg;
    const char *name = "";
    const char *text = "";
    const char *alt = "";
    std::vector<const char *> pieces;

    // The argument `piece` sent under its own name, as it is: the common case, written bare.
    FieldSpec(const char *piece) : name(piece), pieces{piece} {}
    FieldSpec(FieldKind kind, const char *name, const char *text, const char *alt, std::vector<const char *> pieces)
        : kind(kind), name(name), text(text), alt(alt), pieces(std::move(pieces))
    {
    }
};

// name = the argument `piece` (by default the piece of the same name), as it is.
FieldSpec arg(const char *name, const char *piece);
// name = the argument as an integer (a bool as 1/0), or as a real with six decimals.
FieldSpec num(const char *name, const char *piece = nullptr);
FieldSpec real(const char *name, const char *piece = nullptr);
// name = the argument, left out when it is null or empty.
FieldSpec ifGiven(const char *name, const char *piece = nullptr);
// name = value.
FieldSpec fixed(const char *name, const char *value);
FieldSpec method(const char *value); // "method" = value
// name = pattern with its placeholders filled by the arguments `pieces` in order (see Join).
FieldSpec joined(const char *name, const char *pattern, std::initializer_list<const char *> pieces);
// name = the arguments `pieces` that are not empty, joined by `separator` (no empty piece, no
// separator at either end).
FieldSpec listed(const char *name, const char *separator, std::initializer_list<const char *> pieces);
// name = yes when the argument `piece` is true (or 1), no otherwise.
FieldSpec choice(const char *name, const char *piece, const char *yes, const char *no);
// The argument `namePiece` names the field; its value is pattern filled by `pieces`.
FieldSpec namedBy(const char *namePiece, const char *pattern, std::initializer_list<const char *> pieces);
FieldSpec cycleMethod(const char *piece);                  // "method" = the K-line method of the cycle
FieldSpec companyType(const char *name, const char *piece); // see CompanyType
FieldSpec currentUser(const char *name);                   // name = the signed-in user's id

// A form as a table writes it: the uploads name the argument that holds the file by its piece.
struct FormSpec {
    Base base = Base::ApiBaseUrl;
    const char *path = "";
    Verb verb = Verb::Post;
    const char *file = nullptr;
    std::vector<FieldSpec> fields;
};
FormSpec get(Base base, const char *path, std::initializer_list<FieldSpec> fields);
FormSpec post(Base base, const char *path, std::initializer_list<FieldSpec> fields);
// The file goes as the part named after it with ".bm" (uploadBm) or as it is (upload).
FormSpec uploadBm(Base base, const char *path, const char *file, std::initializer_list<FieldSpec> fields);
FormSpec upload(Base base, const char *path, const char *file, std::initializer_list<FieldSpec> fields);

// One operation of a table: its selector and its form, the common fields following.
Operation op(const char *selector, const FormSpec &form);
// The comment operations that send a voice or a text: with the argument "type" 0 the text form
// posts `shared` and `text`; otherwise the file "fileName" is uploaded with `shared` and `voice`.
Operation voiceOrText(const char *selector, Base base, const char *path, std::initializer_list<FieldSpec> shared,
                     std::initializer_list<FieldSpec> voice, std::initializer_list<FieldSpec> text);
// A WeChat call: the query is `pattern` with the arguments `pieces` percent-encoded into it ("%A"
// and "%S" stand for the application id and secret), without the common fields.
Operation weChat(const char *selector, const char *path, const char *pattern,
                 std::initializer_list<const char *> pieces);

} // namespace apiop

// The two tables (MainApiOperations.cpp, ComponentsOperations.cpp).
const std::vector<apiop::Operation> &mainApiOperations();
const std::vector<apiop::Operation> &componentsOperations();
