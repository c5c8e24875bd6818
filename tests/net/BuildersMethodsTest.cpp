/*
 * Checks that the typed methods and the operation tables match one to one, and that the table
 * helpers turn argument names into the right positions. The methods' .def lines are read as
 * strings by giving their macro a meaning of its own here; each is then looked up by name and
 * argument names, and the selector found is compared with the builder's list and the golden rows.
 * The helper tests build small operations by hand, including ones that must stop the program.
 */
#include "BuildersTestSupport.h"

#include "net/ComponentsNetWorkManage.h"
#include "net/NetWorkManage.h"

#include <QHash>

#include <gtest/gtest.h>

#include <vector>

using qmxtest::BuilderFixture;
using qmxtest::GoldenRow;

namespace {

// One typed method as its .def line declares it.
struct Method {
    const char *method;
    // The operation's name, which several methods may share; the argument names then tell them
    // apart.
    const char *name;
    // One string with the commas kept, such as "userId, stockFullCode", and empty for a method
    // without arguments.
    const char *argNames;
};

// Must stand before the include. The trailing comma makes each .def line one element of the
// vector.
#define OPERATION_AS(method, name, ...) {#method, #name, #__VA_ARGS__},
const std::vector<Method> mainApiMethods = {
#include "net/NetWorkManageMethods.def"
};
// Repeated word for word, which the language allows even where the first definition is still in
// force.
#define OPERATION_AS(method, name, ...) {#method, #name, #__VA_ARGS__},
const std::vector<Method> componentsMethods = {
#include "net/ComponentsNetWorkManageMethods.def"
};

class BuildersMethods : public BuilderFixture {
protected:
    // Every method finds its operation, every operation has exactly one method, and that method is
    // the one the golden rows name for it.
    static void expectOneMethodPerOperation(const ApiRequestBuilder &builder, const std::vector<Method> &methods,
                                            const std::vector<GoldenRow> &rows)
    {
        // Maps each selector to the method that claimed it.
        QHash<QString, QString> methodOf;
        for (const Method &m : methods) {
            SCOPED_TRACE(m.method);
            const QString selector = builder.selectorFor(QLatin1String(m.name), QLatin1String(m.argNames));
            ASSERT_FALSE(selector.isEmpty()) << m.name << "(" << m.argNames << ") is no operation";
            // Tested before the insert, which would overwrite the first method and hide the
            // duplicate.
            EXPECT_FALSE(methodOf.contains(selector)) << "a second method for " << selector.toStdString();
            methodOf.insert(selector, QLatin1String(m.method));
        }
        // The reverse direction: an operation that no .def line reaches.
        for (const QString &selector : builder.selectors())
            EXPECT_TRUE(methodOf.contains(selector)) << "no method for " << selector.toStdString();
        for (const GoldenRow &row : rows)
            EXPECT_EQ(methodOf.value(QLatin1String(row.selector)), QLatin1String(row.method)) << row.selector;
    }
};

TEST_F(BuildersMethods, EveryMainApiOperationHasOneTypedMethod)
{
    NetWorkManage builder;
    expectOneMethodPerOperation(builder, mainApiMethods, qmxtest::mainApiGoldenRows());
}

TEST_F(BuildersMethods, EveryComponentsOperationHasOneTypedMethod)
{
    ComponentsNetWorkManage builder;
    expectOneMethodPerOperation(builder, componentsMethods, qmxtest::componentsGoldenRows());
}

TEST_F(BuildersMethods, MethodsFindTheirOperationByNameAndArgumentNames)
{
    ComponentsNetWorkManage components;
    struct Case {
        const char *name;
        const char *argNames;
        const char *selector; // "" for none
    } cases[] = {
        {"deleteComment", "reviewId", "deleteComment:reviewId:finishedCallback:failedCallback:"},
        {"deleteComment", "commentId", "deleteComment:commentId:httpFinish:httpFaild:"},
        {"deleteComment", "userId, commentId", "deleteComment:userId:commentId:httpFinish:httpFaild:"},
        {"deleteComment", "userId:commentId", "deleteComment:userId:commentId:httpFinish:httpFaild:"},
        {"deleteComment", "commentId, userId", ""}, // the order counts
        {"deleteComment", "", ""},
        {"deleteComments", "reviewId", ""},
    };
    // Names must match whole and in order, with commas or colons between them. "commentId, userId"
    // finds nothing although the reversed order does, and the empty result equals "".
    for (const Case &c : cases)
        EXPECT_EQ(components.selectorFor(QLatin1String(c.name), QLatin1String(c.argNames)), QLatin1String(c.selector))
            << c.name << "(" << c.argNames << ")";
    NetWorkManage main;
    // No arguments; and a last "QueueReset" piece is no argument.
    EXPECT_EQ(main.selectorFor(QStringLiteral("reqForgotPasswordGetPhoneNumber"), QString()),
              QStringLiteral("reqForgotPasswordGetPhoneNumber:finishedCallback:failedCallback:"));
    EXPECT_EQ(main.selectorFor(QStringLiteral("addMyStock"), QStringLiteral("userId, stockFullCode")),
              QStringLiteral("addMyStock:userId:stockFullCode:httpFinish:httpFaild:QueueReset:"));
    // The owner at a "delegate" piece is no argument; the first piece then is one.
    EXPECT_EQ(main.selectorFor(QStringLiteral("login"), QStringLiteral("login, password, type")),
              QStringLiteral("login:password:type:delegate:httpFinish:httpFaild:"));
}

TEST(OperationTableHelpers, FieldsNameTheirArgumentsByTheirPieceOfTheSelector)
{
    using namespace apiop;
    // Covers the ways to name a field's source: a bare name, a number, a field named differently
    // from its argument, and texts joined from one or more arguments.
    const FormSpec form = uploadBm(Base::ApiBaseUrl, "p", "fileName",
                                   {"userId", num("page"), arg("uid", "userId"),
                                    joined("both", "%@~%d", {"page", "sendIt"}),
                                    joined("url", "%B?f=%@", {"fileName"})});
    const Operation o = op("sendIt:userId:delegate:page:fileName:httpFinish:httpFaild:QueueReset:", form)
                            .postWhenEmpty("fileName", "q");
    // Owner, callbacks and QueueReset take no position, so the arguments are sendIt 0, userId 1,
    // page 2 and fileName 3.
    EXPECT_EQ(signatureOf(o.selector).argNames, QStringList({"sendIt", "userId", "page", "fileName"}));
    EXPECT_EQ(o.form.fileArg, 3);
    ASSERT_EQ(o.form.fields.size(), 5u);
    // First argument of each field: userId 1, page 2, uid reads userId 1, both starts with page 2,
    // url reads fileName 3.
    const int first[] = {1, 2, 1, 2, 3};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(o.form.fields[i].args[0], first[i]) << o.form.fields[i].name;
    EXPECT_EQ(o.form.fields[3].argCount, 2);
    // The second argument of "both" is sendIt, at 0: positions follow the selector, not the order
    // of the fields.
    EXPECT_EQ(o.form.fields[3].args[1], 0);
    EXPECT_STREQ(o.form.fields[1].text, "%d");
    // The second form: posted, no file, to its own path, without the field that reads the file.
    EXPECT_EQ(o.choose, Switch::EmptyArg);
    EXPECT_EQ(o.switchArg, 3);
    EXPECT_EQ(o.alt.verb, Verb::Post);
    EXPECT_EQ(o.alt.fileArg, -1);
    EXPECT_STREQ(o.alt.path, "q");
    // Five fields less "url", which reads the file name, leaves four with "both" last.
    ASSERT_EQ(o.alt.fields.size(), 4u);
    EXPECT_STREQ(o.alt.fields.back().name, "both");
}

TEST(OperationTableHelpersDeathTest, AnArgumentTheSelectorLacksStopsTheProgram)
{
    // This style starts the test program afresh for the dying child instead of going on from a
    // plain fork, which is unreliable once other threads run.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    using namespace apiop;
    // Matching is case-sensitive: userID is not userId. The message must give both the selector
    // and the name, so a slip in the table can be found.
    EXPECT_DEATH(op("reqIt:userId:httpFinish:httpFaild:", post(Base::ApiBaseUrl, "p", {"userID"})),
                 "reqIt:userId:httpFinish:httpFaild: has no argument named userID");
    // Names given for the second form are checked in the same way.
    EXPECT_DEATH(op("reqIt:userId:httpFinish:httpFaild:", post(Base::ApiBaseUrl, "p", {"userId"})).postWhenNull("file"),
                 "no argument named file");
    // The callbacks and the owner are no arguments.
    EXPECT_DEATH(op("reqIt:userId:httpFinish:httpFaild:", post(Base::ApiBaseUrl, "p", {"httpFinish"})),
                 "no argument named httpFinish");
}

} // namespace
