/*
 * Pins down the requests that NetWorkManage builds: a table of golden rows gives, for a selector
 * and sample arguments, the expected verb, URL and query, and single tests cover the cases where a
 * value changes the outcome. A selector and its argument list go into buildRequest, which hands
 * back a result with valid, verb, url and params; the tests compare these texts without sending.
 * Expected URLs use names in braces that expand fills in, and commonTail stands for the fields
 * shared by the app's own servers. Base URLs, open platform settings and the sign-in are shared
 * state outside the builder, read when a request is built. The last test goes through a sending
 * method instead, to see how a request that cannot be formed is reported.
 */
#include "BuildersTestSupport.h"

#include "net/NetWorkManage.h"
#include "support/WidgetHelpers.h"

#include <QSet>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using qmxtest::BuilderFixture;
using qmxtest::GoldenRow;

namespace qmxtest {

// One row per operation (and per second form): representative arguments and the request they
// must give. Texts carry a space, a comma and a Chinese character in the first argument so that
// encoding shows; integers are sent as decimal text.
const std::vector<GoldenRow> &mainApiGoldenRows()
{
    // The columns are group, selector, method name, arguments, verb, URL, query and upload file
    // name. Where a selector has a delegate piece, the first argument belongs to the name piece:
    // in login:password:type:delegate: the first value is userAccount. Without that piece the
    // arguments start at the second piece, as in reqLogin:userAccount:. Joined values are encoded
    // as one value: getRankListData turns the first text, v1, v2, 43 and 44 into
    // v0%20%E4%B8%AD%2C%2Cv1%2Cv2%2C43%2C44, where the first %2C is the text's own comma and the
    // second the joining one.
    static const std::vector<GoldenRow> rows = {
    {"accounts", "reqLogin:userAccount:password:type:sessionGet:httpFinish:httpFaild:", "reqLogin",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2")), QVariant(QStringLiteral("v3"))},
     "GET", "{ApiBaseUrl}user/mobilelogin.do", "method=login&userAccount=v0%20%E4%B8%AD%2C&password=v1&sessionGet=v3&type=v2", ""},
    {"accounts", "login:password:type:delegate:httpFinish:httpFaild:", "login",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2"))},
     "GET", "{ApiBaseUrl}user/login.do", "userAccount=v0%20%E4%B8%AD%2C&password=v1&platform=iphone&version=21&type=v2", ""},
    {"accounts", "reqPhoneSecurityCode:phoneNum:finishedCallback:failedCallback:", "reqPhoneSecurityCode",
     {QVariant(QStringLiteral("v0 中,"))},
     "POST", "{ApiBaseUrl}user/mbregist.do", "method=getCode&userAccount=v0%20%E4%B8%AD%2C", ""},
    {"accounts", "reqPhoneCodeVerify:code:userAccount:httpFinish:httpFaild:", "reqPhoneCodeVerify",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "POST", "{ApiBaseUrl}user/mbregist.do", "method=codeVerify&code=v0%20%E4%B8%AD%2C&userAccount=v1", ""},
    {"accounts", "reqRegisterNewUser:userAccount:sex:name:password:accountName:type:httpFinish:httpFaild:", "reqRegisterNewUser",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2")), QVariant(QStringLiteral("v3")), QVariant(QStringLiteral("v4")), QVariant(QStringLiteral("v5"))},
     "POST", "{ApiBaseUrl}user/mbregist.do", "method=registerUser&userAccount=v0%20%E4%B8%AD%2C&sex=v1&name=v2&accountName=v4&password=v3&hasFile=0&type=v5", ""},
    {"accounts", "reqRegisterNewUserWithHead:userAccount:sex:name:password:accountName:type:fileName:httpFinish:httpFaild:", "reqRegisterNewUserWithHead",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2")), QVariant(QStringLiteral("v3")), QVariant(QStringLiteral("v4")), QVariant(QStringLiteral("v5")), QVariant(QStringLiteral("v6"))},
     "UPLOAD.bm", "{ApiBaseUrl}user/mbregist.do", "method=registerUser&userAccount=v0%20%E4%B8%AD%2C&sex=v1&name=v2&accountName=v4&password=v3&hasFile=1&type=v5", "v6"},
    {"accounts", "reqRegisterByPhone:phoneNum:securityCode:userName:password:finishedCallback:failedCallback:", "reqRegisterByPhone",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2")), QVariant(QStringLiteral("v3"))},
     "POST", "{ApiBaseUrl}user/mbregist.do", "method=register&userAccount=v0%20%E4%B8%AD%2C&code=v1&name=v2&password=v3", ""},
    {"accounts", "reqUpdateUserFirstLogin:userId:httpFinish:httpFaild:", "reqUpdateUserFirstLogin",
     {QVariant(QStringLiteral("v0 中,"))},
     "POST", "{ApiBaseUrl}user.do", "method=updateUserFirstLogin&userId=v0%20%E4%B8%AD%2C", ""},
    {"accounts", "reqPhoneSecurityCodeForPwd:phoneNum:finishedCallback:failedCallback:", "reqPhoneSecurityCodeForPwd",
     {QVariant(QStringLiteral("v0 中,"))},
     "POST", "{ApiBaseUrl}user/mbregist.do", "method=getPassCode&userAccount=v0%20%E4%B8%AD%2C", ""},
    {"accounts", "reqForgotPasswordUpdatePwd:userAccount:securityCode:passwordMD5:finishedCallback:failedCallback:", "reqForgotPasswordUpdatePwd",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2"))},
     "POST", "{ApiBaseUrl}user/mbregist.do", "method=updateChangPass&userAccount=v0%20%E4%B8%AD%2C&code=v1&password=v2", ""},
    {"accounts", "reqForgotPasswordGetPhoneNumber:finishedCallback:failedCallback:", "reqForgotPasswordGetPhoneNumber",
     {},
     "POST", "{ApiBaseUrl}user.do", "method=getPhoneNumbers", ""},
    {"accounts", "reqModifyPassword:userId:oldPwd:newPwd:httpFinish:httpFaild:", "reqModifyPassword",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2"))},
     "POST", "{ApiBaseUrl}user.do", "method=updatePassword&userId=v0%20%E4%B8%AD%2C&oldPwd=v1&newPwd=v2", ""},
    {"accounts", "getMyUserInfo:userId:finishedCallback:failedCallback:", "getMyUserInfo",
     {QVariant(QStringLiteral("v0 中,"))},
     "POST", "{ApiBaseUrl}user.do", "method=getMyUserInfo&userId=v0%20%E4%B8%AD%2C", ""},
    {"accounts", "reqTalkOtherUserInfo:userId:otherUserId:finishedCallback:failedCallback:", "reqTalkOtherUserInfo",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "POST", "{ApiBaseUrl}user.do", "method=getOtherUserInfo&userId=v0%20%E4%B8%AD%2C&otherUserId=v1", ""},
    {"accounts", "reqMyHomeUploadMyInfoNOImage:userId:purview:name:birthday:profession:address:stockAge:investmentStyle:selfDescription:sex:httpFinish:httpFaild:", "reqMyHomeUploadMyInfoNOImage",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2")), QVariant(QStringLiteral("v3")), QVariant(QStringLiteral("v4")), QVariant(QStringLiteral("v5")), QVariant(QStringLiteral("v6")), QVariant(QStringLiteral("v7")), QVariant(QStringLiteral("v8")), QVariant(QStringLiteral("v9"))},
     "POST", "{ApiBaseUrl}user.do", "method=updateUserInfo&userId=v0%20%E4%B8%AD%2C&purview=v1&name=v2&birthday=v3&profession=v4&address=v5&stockAge=v6&investmentStyle=v7&selfDescription=v8&sex=v9&type=0", ""},
    {"accounts", "reqMyHomeUploadMyInfoHaveImage:userId:purview:name:birthday:profession:address:stockAge:investmentStyle:selfDescription:fileName:sex:httpFinish:httpFaild:", "reqMyHomeUploadMyInfoHaveImage",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2")), QVariant(QStringLiteral("v3")), QVariant(QStringLiteral("v4")), QVariant(QStringLiteral("v5")), QVariant(QStringLiteral("v6")), QVariant(QStringLiteral("v7")), QVariant(QStringLiteral("v8")), QVariant(QStringLiteral("v9")), QVariant(QStringLiteral("v10"))},
     "UPLOAD.bm", "{ApiBaseUrl}user.do", "method=update&userId=v0%20%E4%B8%AD%2C&purview=v1&name=v2&birthday=v3&profession=v4&address=v5&stockAge=v6&investmentStyle=v7&selfDescription=v8&sex=v10&type=1", "v9"},
    {"accounts", "reqSinaLogin:userID:access_token:type:finishedCallback:failedCallback:", "reqSinaLogin",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2"))},
     "POST", "{ApiBaseUrl}user/otherAccount.do", "method=getBindUser&accessId=v0%20%E4%B8%AD%2C&accessToken=v1&type=v2", ""},
    {"accounts", "reqBindAccountLogin:srcType:accessId:accessToken:type:account:password:param:finishedCallback:failedCallback:", "reqBindAccountLogin",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2")), QVariant(QStringLiteral("v3")), QVariant(QStringLiteral("v4")), QVariant(QStringLiteral("v5")), QVariant(QStringLiteral("v6"))},
     "POST", "{ApiBaseUrl}user/otherAccount.do", "method=bindAccountLogin&srcType=v0%20%E4%B8%AD%2C&accessId=v1&accessToken=v2&type=v3&account=v4&param=v6&password=v5", ""},
    {"accounts", "reqGetBindAccounts:userID:finishedCallback:failedCallback:", "reqGetBindAccounts",
     {QVariant(QStringLiteral("v0 中,"))},
     "POST", "{ApiBaseUrl}user/otherAccount.do", "method=getAllaccounts&userId=v0%20%E4%B8%AD%2C", ""},
    {"accounts", "updateAccountForWeiboToken:userId:type:accessId:accountName:accessToken:finishedCallback:failedCallback:", "updateAccountForWeiboToken",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2")), QVariant(QStringLiteral("v3")), QVariant(QStringLiteral("v4"))},
     "POST", "{ApiBaseUrl}user/otherAccount.do", "method=updateAccount&userId=v0%20%E4%B8%AD%2C&type=v1&accessId=v2&accountName=v3&accessToken=v4", ""},
    {"accounts", "reqBindingAccountByType:accessIdOrPhoneNum:accessTokenOrPsw:bindType:userID:finishedCallback:failedCallback:", "reqBindingAccountByType",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2")), QVariant(QStringLiteral("v3"))},
     "POST", "{ApiBaseUrl}user/otherAccount.do", "method=bindAccount&accessId=v0%20%E4%B8%AD%2C&accessToken=v1&type=v2&userId=v3", ""},
    {"accounts", "reqBindingPhoneCode:phoneNumber:finishedCallback:failedCallback:", "reqBindingPhoneCode",
     {QVariant(QStringLiteral("v0 中,"))},
     "POST", "{ApiBaseUrl}user/otherAccount.do", "method=getCode&version=21&userAccount=v0%20%E4%B8%AD%2C", ""},
    {"accounts", "reqBindingPhone:phoneNum:password:userId:param:finishedCallback:failedCallback:", "reqBindingPhone",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2")), QVariant(QStringLiteral("v3"))},
     "POST", "{ApiBaseUrl}user/otherAccount.do", "method=bindAccount&accessId=v0%20%E4%B8%AD%2C&accessToken=v1&type=mb&userId=v2&param=v3", ""},
    {"accounts", "reqResignAccountByType:bindType:userID:finishedCallback:failedCallback:", "reqResignAccountByType",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "POST", "{ApiBaseUrl}user/otherAccount.do", "method=relAccount&type=v0%20%E4%B8%AD%2C&userId=v1", ""},
    {"quotes", "getFullcodes:delegate:httpFinish:httpFaild:", "getFullcodes",
     {QVariant(QStringLiteral("v0 中,"))},
     "GET", "{ApiStockRealUrl}", "fullcodes=v0%20%E4%B8%AD%2C&isRun=", ""},
    {"quotes", "getFullcodesAll:delegate:httpFinish:httpFaild:", "getFullcodesAll",
     {QVariant(QStringLiteral("v0 中,"))},
     "GET", "{ApiStockRealUrl}", "fullcodesAll=v0%20%E4%B8%AD%2C&isRun=", ""},
    {"quotes", "getFullcodesAndMaResult:maResult:delegate:httpFinish:httpFaild:", "getFullcodesAndMaResult",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "GET", "{ApiStockRealUrl}", "fullcodes=v0%20%E4%B8%AD%2C&getMaResult=v1&isRun=", ""},
    {"quotes", "getFullcodesAndMaResultAndUpPingDown:maResult:udpFullcode:delegate:httpFinish:httpFaild:", "getFullcodesAndMaResultAndUpPingDown",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2"))},
     "GET", "{ApiStockRealUrl}", "fullcodes=v0%20%E4%B8%AD%2C&getMaResult=v1&getRiseDownPing=v2&isRun=", ""},
    {"quotes", "getFullcodesAndMarketValue:marketValue:delegate:httpFinish:httpFaild:", "getFullcodesAndMarketValue",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "GET", "{ApiStockRealUrl}", "fullcodes=v0%20%E4%B8%AD%2C&getMarketValue=v1&isRun=", ""},
    {"quotes", "getFullcodesAndget5MinPlate:maResult:plateParams:delegate:httpFinish:httpFaild:", "getFullcodesAndget5MinPlate",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2"))},
     "GET", "{ApiStockRealUrl}", "fullcodes=v0%20%E4%B8%AD%2C&getMaResult=v1&get5MinPlate=v2&isRun=", ""},
    {"quotes", "getParamsFullcodesAndDetailCode:delegate:httpFinish:httpFaild:", "getParamsFullcodesAndDetailCode",
     {QVariant(QStringLiteral("v0 中,"))},
     "GET", "{ApiStockRealUrl}", "fullcodes=v0%20%E4%B8%AD%2C&detailCode=v0%20%E4%B8%AD%2C&isRun=", ""},
    {"quotes", "getStockDetails:delegate:httpFinish:httpFaild:", "getStockDetails",
     {QVariant(QStringLiteral("v0 中,"))},
     "GET", "{ApiStockRealUrl}", "fullcodes=v0%20%E4%B8%AD%2C&detailCode=v0%20%E4%B8%AD%2C&isRun=", ""},
    {"quotes", "getMinuteDataHis:delegate:httpFinish:httpFaild:", "getMinuteDataHis",
     {QVariant(QStringLiteral("v0 中,"))},
     "GET", "{ApiStockRealUrl}", "getMinuteDataHis=v0%20%E4%B8%AD%2C", ""},
    {"quotes", "getMaResultHis:delegate:httpFinish:httpFaild:", "getMaResultHis",
     {QVariant(QStringLiteral("v0 中,"))},
     "GET", "{ApiStockRealUrl}", "getMaResultHis=v0%20%E4%B8%AD%2C", ""},
    {"quotes", "getSerializable:delegate:httpFinish:httpFaild:", "getSerializable",
     {QVariant(QStringLiteral("v0 中,"))},
     "GET", "{ApiStockRealUrl}", "getCapital=v0%20%E4%B8%AD%2C", ""},
    {"quotes", "getFriendIndexLineHis:delegate:httpFinish:httpFaild:", "getFriendIndexLineHis",
     {QVariant(QStringLiteral("v0 中,"))},
     "GET", "{ApiStockRealUrl}", "getIndexLine=v0%20%E4%B8%AD%2C", ""},
    {"quotes", "getRankListData:field:sort:startNum:endNum:delegate:httpFinish:httpFaild:", "getRankListData",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2")), QVariant(43), QVariant(44)},
     "GET", "{ApiStockRealUrl}", "getHotSpot=v0%20%E4%B8%AD%2C%2Cv1%2Cv2%2C43%2C44&isRun=", ""},
    {"quotes", "getPlateDetails:field:sort:startNum:endNum:plateType:delegate:httpFinish:httpFaild:", "getPlateDetails",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2")), QVariant(43), QVariant(44), QVariant(QStringLiteral("v5"))},
     "GET", "{ApiStockRealUrl}", "get5MinPlate=v0%20%E4%B8%AD%2C%2Cv1%2Cv2%2C43%2C44%2Cv5&isRun=", ""},
    {"quotes", "getKLineMinLineData:method:num:delegate:httpFinish:httpFaild:", "getKLineMinLineData",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2"))},
     "GET", "{ApiStockRealUrl}", "v1=v0%20%E4%B8%AD%2C%2Cv2", ""},
    {"quotes", "updateAllStockAndPlate:delegate:httpFinish:httpFaild:", "updateAllStockAndPlate",
     {QVariant(QStringLiteral("v0 中,"))},
     "GET", "{ApiStockRealUrl}", "method=updateAllStockAndPlate&time=v0%20%E4%B8%AD%2C", ""},
    {"quotes", "reqStockPKBeginTime:httpFinish:httpFaild:", "reqStockPKBeginTime",
     {},
     "GET", "{ApiStockRealUrl}", "isRun=", ""},
    {"quotes", "getKLineData:cycle:num:date:bAnda:delegate:httpFinish:httpFaild:", "getKLineData",
     {QVariant(QStringLiteral("v0 中,")), QVariant(5), QVariant(QStringLiteral("v2")), QVariant(QStringLiteral("v3")), QVariant(QStringLiteral("v4"))},
     "POST", "{ApiKLineUrl}stock.do", "method=findDateKlineBybAnda&fullcode=v0%20%E4%B8%AD%2C&num=v2&date=v3&bAnda=v4", ""},
    {"quotes", "getAllStockAndPlate:type:httpFinish:httpFaild:", "getAllStockAndPlate",
     {QVariant(40)},
     "GET", "{ApiKeyboard}", "getAllStockAndPlate=40", ""},
    {"quotes", "findMyFrStockIndex:delegate:httpFinish:httpFaild:", "findMyFrStockIndex",
     {QVariant(QStringLiteral("v0 中,"))},
     "GET", "{ApiKeyboard}", "findMyFrStockIndex=v0%20%E4%B8%AD%2C", ""},
    {"quotes", "getMyStockIndex:delegate:httpFinish:httpFaild:", "getMyStockIndex",
     {QVariant(QStringLiteral("v0 中,"))},
     "GET", "{ApiKeyboard}", "getMyStockIndex=v0%20%E4%B8%AD%2C", ""},
    {"quotes", "addSearchStock:delegate:httpFinish:httpFaild:", "addSearchStock",
     {QVariant(QStringLiteral("v0 中,"))},
     "GET", "{ApiKeyboard}", "addSearchStock=v0%20%E4%B8%AD%2C", ""},
    {"quotes", "getF10DataWithPage:method:page:delegate:httpFinish:httpFaild:", "getF10DataWithPage",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(42)},
     "POST", "{ApiStockF10Url}company.do", "method=v1&fullcode=v0%20%E4%B8%AD%2C&page=42", ""},
    {"quotes", "getF10DataNoPage:method:type:delegate:httpFinish:httpFaild:", "getF10DataNoPage",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(5)},
     "POST", "{ApiStockF10Url}company.do", "method=v1&fullcode=v0%20%E4%B8%AD%2C&type=executive", ""},
    {"watchlist", "getMyStock:delegate:httpFinish:httpFaild:", "getMyStock",
     {QVariant(QStringLiteral("v0 中,"))},
     "POST", "{ApiBaseUrl}stock/mystock.do", "method=view&userId=v0%20%E4%B8%AD%2C", ""},
    {"watchlist", "addMyStock:userId:stockFullCode:httpFinish:httpFaild:QueueReset:", "addMyStock",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2"))},
     "POST", "{ApiBaseUrl}stock/mystock.do", "method=add&userId=v0%20%E4%B8%AD%2C&fullcode=v1", ""},
    {"watchlist", "deleteMyStockByFdms:userId:fullcode:httpFinish:httpFaild:", "deleteMyStockByFdms",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "POST", "{ApiBaseUrl}stock/mystock.do", "method=deleteByFdms&userId=v0%20%E4%B8%AD%2C&fdms=v1", ""},
    {"watchlist", "upDataNewMyStockSort:userId:delegate:httpFinish:httpFaild:", "upDataNewMyStockSort",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "POST", "{ApiBaseUrl}stock/mystock.do", "method=updateSort&sortNums=v0%20%E4%B8%AD%2C&userId=v1", ""},
    {"watchlist", "stockBarInfoWithUserId:fullcode:page:delegate:httpFinish:httpFaild:", "stockBarInfoWithUserId",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(42)},
     "POST", "{ApiBaseUrl}component/stockbar.do", "method=stockBarInfo&userId=v0%20%E4%B8%AD%2C&fullCode=v1&page=42", ""},
    {"watchlist", "addOrUpdateStockBarWithUserId:fullcode:content:delegate:httpFinish:httpFaild:", "addOrUpdateStockBarWithUserId",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2"))},
     "POST", "{ApiBaseUrl}component/stockbar.do", "method=addOrUpdateStockBar&userId=v0%20%E4%B8%AD%2C&fullCode=v1&content=v2", ""},
    {"watchlist", "addCommentWithUserId:fullcode:ruserId:content:delegate:httpFinish:httpFaild:", "addCommentWithUserId",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(42), QVariant(QStringLiteral("v3"))},
     "POST", "{ApiBaseUrl}component/stockbar.do", "method=addComment&userId=v0%20%E4%B8%AD%2C&fullCode=v1&content=v3&ruserId=42", ""},
    {"watchlist", "getRecordListWithFullcode:page:delegate:httpFinish:httpFaild:", "getRecordListWithFullcode",
     {QVariant(QStringLiteral("v0 中,")), QVariant(41)},
     "POST", "{ApiBaseUrl}component/stockbar.do", "method=getRecordList&fullCode=v0%20%E4%B8%AD%2C&page=41", ""},
    {"watchlist", "deleteCommenttWithCmmtId:delegate:httpFinish:httpFaild:", "deleteCommenttWithCmmtId",
     {QVariant(40)},
     "POST", "{ApiBaseUrl}component/stockbar.do", "method=deleteComment&cmmtId=40", ""},
    {"watchlist", "getArticleListByPaperId:page:delegate:httpFinish:httpFaild:", "getArticleListByPaperId",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "POST", "{ApiBaseUrl}component/newsPaperOpp.do", "method=getArticleListByPaperId&paperId=v0%20%E4%B8%AD%2C&page=v1", ""},
    {"watchlist", "getContent:userId:delegate:httpFinish:httpFaild:", "getContent",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "POST", "{ApiBaseUrl}component/newsPaperOpp.do", "method=getContent&userId=v1&paperRelArticleId=v0%20%E4%B8%AD%2C", ""},
    {"watchlist", "getDoFriend:params:delegate:httpFinish:httpFaild:", "getDoFriend",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "POST", "{ApiBaseUrl}user/friend.do", "method=getDoFriend&userId=v0%20%E4%B8%AD%2C&params=v1", ""},
    {"watchlist", "getFriendsDoOrNot:userId:params:httpFinish:httpFaild:", "getFriendsDoOrNot",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "POST", "{ApiBaseUrl}user/friend.do", "method=getFrIsDo&userId=v0%20%E4%B8%AD%2C&params=v1", ""},
    {"messages", "sendMsgInfoFr:msgType:msgLevel:msgTime:tpType:headOrLogo:title:content:pkg:cls:params:pview:delegate:httpFinish:httpFaild:", "sendMsgInfoFr",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2")), QVariant(QStringLiteral("v3")), QVariant(QStringLiteral("v4")), QVariant(QStringLiteral("v5")), QVariant(QStringLiteral("v6")), QVariant(QStringLiteral("v7")), QVariant(QStringLiteral("v8")), QVariant(QStringLiteral("v9")), QVariant(QStringLiteral("v10")), QVariant(QStringLiteral("v11"))},
     "POST", "{ApiBaseUrl}user/msgOpp.do", "method=sendMsgInfoFr&userId=v0%20%E4%B8%AD%2C&msgType=v1&msgLevel=v2&msgTime=v3&tpType=v4&headOrLogo=v5&title=v6&content=v7&pkg=v8&cls=v9&pview=v11&params=v10", ""},
    {"messages", "sendMsgInfoMy:msgType:msgLevel:msgTime:tpType:headOrLogo:title:content:pkg:cls:params:pview:delegate:httpFinish:httpFaild:", "sendMsgInfoMy",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2")), QVariant(QStringLiteral("v3")), QVariant(QStringLiteral("v4")), QVariant(QStringLiteral("v5")), QVariant(QStringLiteral("v6")), QVariant(QStringLiteral("v7")), QVariant(QStringLiteral("v8")), QVariant(QStringLiteral("v9")), QVariant(QStringLiteral("v10")), QVariant(QStringLiteral("v11"))},
     "POST", "{ApiBaseUrl}user/msgOpp.do", "method=sendMsgInfoMy&userId=v0%20%E4%B8%AD%2C&msgType=v1&msgLevel=v2&msgTime=v3&tpType=v4&headOrLogo=v5&title=v6&content=v7&pkg=v8&cls=v9&pview=v11&params=v10", ""},
    {"messages", "deleteMsgInfoMy:msgType:msgLevel:params:delegate:httpFinish:httpFaild:", "deleteMsgInfoMy",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2")), QVariant(QStringLiteral("v3"))},
     "POST", "{ApiBaseUrl}user/msgOpp.do", "method=deleteMsgInfoMy&userId=v0%20%E4%B8%AD%2C&msgType=v1&params=v3&msgLevel=v2", ""},
    {"messages", "getAllMsgFromServer:msgTime:delegate:httpFinish:httpFaild:", "getAllMsgFromServer",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "GET", "{ApiMSgUrl}", "method=findMyMsgAllList&userId=v0%20%E4%B8%AD%2C&msgTime=v1", ""},
    {"messages", "getAllMsgIsNewFromServer:msgTime:paperTime:nrpTime:delegate:httpFinish:httpFaild:", "getAllMsgIsNewFromServer",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2")), QVariant(QStringLiteral("v3"))},
     "GET", "{ApiMSgUrl}", "method=getMyMsgIsNew&userId=v0%20%E4%B8%AD%2C&msgTime=v1&paperTime=v2&nrpTime=v3", ""},
    {"messages", "getMoreMsgFromServer:msgTime:delegate:httpFinish:httpFaild:", "getMoreMsgFromServer",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "GET", "{ApiMSgUrl}", "getMoreMyMsg=v0%20%E4%B8%AD%2C~v1", ""},
    {"messages", "getAllMsgDynamicFromServer:msgTime:delegate:httpFinish:httpFaild:", "getAllMsgDynamicFromServer",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "GET", "{ApiMSgUrl}", "method=getMyMsgDynamicAllList&userId=v0%20%E4%B8%AD%2C&msgTime=v1", ""},
    {"messages", "getAllMsgDynamicIsNewFromServer:msgTime:delegate:httpFinish:httpFaild:", "getAllMsgDynamicIsNewFromServer",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "GET", "{ApiMSgUrl}", "method=getMyMsgDynamicIsNew&userId=v0%20%E4%B8%AD%2C&msgTime=v1", ""},
    {"messages", "getMoreMsgDynamicFromServer:msgTime:delegate:httpFinish:httpFaild:", "getMoreMsgDynamicFromServer",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "GET", "{ApiMSgUrl}", "getMoreMyMsgDynamic=v0%20%E4%B8%AD%2C~v1", ""},
    {"messages", "getMsgDynamicByUserIdFromServer:msgTime:delegate:httpFinish:httpFaild:", "getMsgDynamicByUserIdFromServer",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "GET", "{ApiMSgUrl}", "getMsgDynamicByUserId=v0%20%E4%B8%AD%2C~v1", ""},
    {"messages", "getAddOrDelStockMethod:userId:msgTime:httpFinish:httpFaild:", "getAddOrDelStockMethod",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "GET", "{ApiMSgUrl}", "getAddOrDelStockByUserId=v0%20%E4%B8%AD%2C~v1", ""},
    {"messages", "getQueryStockByUserId:userId:msgTime:httpFinish:httpFaild:", "getQueryStockByUserId",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "GET", "{ApiMSgUrl}", "getQueryStockByUserId=v0%20%E4%B8%AD%2C~v1", ""},
    {"messages", "newMainGetHomeMeAllList:userId:msgTime:finishedCallback:failedCallback:", "newMainGetHomeMeAllList",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "GET", "{ApiMSgUrl}", "method=getHomeNewList&userId=v0%20%E4%B8%AD%2C&msgTime=v1", ""},
    {"messages", "newMainGetMoreHomeMeAllList:userId:msgTime:finishedCallback:failedCallback:", "newMainGetMoreHomeMeAllList",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "GET", "{ApiMSgUrl}", "method=getMoreHisHomeList&userId=v0%20%E4%B8%AD%2C&msgTime=v1", ""},
    {"messages", "newMainGetMessageNew:userId:homeMsgTime:myMsgTime:squareTime:myDyTime:chatTopicAndTime:squareAtTime:httpFinish:httpFalid:", "newMainGetMessageNew",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2")), QVariant(QStringLiteral("v3")), QVariant(QStringLiteral("v4")), QVariant(QStringLiteral("v5")), QVariant(QStringLiteral("v6"))},
     "GET", "{ApiMSgUrl}", "method=getMsgIsNew&userId=v0%20%E4%B8%AD%2C&myMsgTime=v2&myDyTime=v4&msgTime=v1&squareTime=v3&squareAtTime=v6&chatTopicAndTime=v5", ""},
    {"messages", "getAllMyStockNRPMsgFromServer:delegate:httpFinish:httpFaild:", "getAllMyStockNRPMsgFromServer",
     {QVariant(QStringLiteral("v0 中,"))},
     "GET", "{ApiStockNRPMsgUrl}", "getStockNRP=v0%20%E4%B8%AD%2C", ""},
    {"messages", "getchatcontent:msgType:msgLevel:httpFinished:httpFailed:", "getchatcontent",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "POST", "{ApiBaseUrl}chat/chatopp.do", "method=getchatcontent&msgType=v0%20%E4%B8%AD%2C&level=v1", ""},
    {"messages", "getAllChatTopicList:userId:beginNum:endPage:httpFinished:httpFailed:", "getAllChatTopicList",
     {QVariant(QStringLiteral("v0 中,")), QVariant(41), QVariant(42)},
     "POST", "{ApiBaseUrl}chat/mychat.do", "method=viewallByPage&userId=v0%20%E4%B8%AD%2C&start=41&end=42", ""},
    {"messages", "getChatDetailList:userId:chatTopicId:dateTime:httpFinished:httpFailed:", "getChatDetailList",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2"))},
     "POST", "{ApiBaseUrl}chat/mychat.do", "method=viewchat&userId=v0%20%E4%B8%AD%2C&chatTopicId=v1&dateTime=v2", ""},
    {"messages", "getChatParticipants:chatTopicId:httpFinished:httpFailed:", "getChatParticipants",
     {QVariant(QStringLiteral("v0 中,"))},
     "POST", "{ApiBaseUrl}chat/mychat.do", "method=getmorename&chatTopicId=v0%20%E4%B8%AD%2C", ""},
    {"messages", "createChatTopic:myUserId:userIds:finishedCallback:failedCallback:", "createChatTopic",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "POST", "{ApiBaseUrl}chat/mychat.do", "method=add&userId=v0%20%E4%B8%AD%2C&userIds=v0%20%E4%B8%AD%2C%2Cv1", ""},
    {"messages", "createAuthenticationChatTopic:myUserId:finishedCallback:failedCallback:", "createAuthenticationChatTopic",
     {QVariant(QStringLiteral("v0 中,"))},
     "POST", "{ApiBaseUrl}chat/mychat.do", "method=addVipChat&userId=v0%20%E4%B8%AD%2C", ""},
    {"messages", "addWithChat:myUserId:userIds:clist:imaUrl:httpFinished:httpFailed:", "addWithChat",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2")), QVariant(QStringLiteral("v3"))},
     "UPLOAD.bm", "{ApiBaseUrl}chat/mychat.do", "method=addWithChat&userId=v0%20%E4%B8%AD%2C&userIds=v0%20%E4%B8%AD%2C%2Cv1&clist=v2", "v3"},
    {"messages", "addWithChat:myUserId:userIds:clist:imaUrl:httpFinished:httpFailed:", "addWithChat",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2")), QVariant()},
     "POST", "{ApiBaseUrl}chat/mychat.do", "method=addWithChat&userId=v0%20%E4%B8%AD%2C&userIds=v0%20%E4%B8%AD%2C%2Cv1&clist=v2", ""},
    {"messages", "addwithchatTopicId:myUserId:chatTopicId:clist:imaUrl:httpFinished:httpFailed:", "addwithchatTopicId",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2")), QVariant(QStringLiteral("v3"))},
     "UPLOAD.bm", "{ApiBaseUrl}chat/mychat.do", "method=addwithchatTopicId&userId=v0%20%E4%B8%AD%2C&chatTopicId=v1&clist=v2", "v3"},
    {"messages", "addwithchatTopicId:myUserId:chatTopicId:clist:imaUrl:httpFinished:httpFailed:", "addwithchatTopicId",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2")), QVariant()},
     "POST", "{ApiBaseUrl}chat/mychat.do", "method=addwithchatTopicId&userId=v0%20%E4%B8%AD%2C&chatTopicId=v1&clist=v2", ""},
    {"messages", "sendChatTextMessage:userId:chatTopicId:content:dateTime:httpFinished:httpFailed:", "sendChatTextMessage",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2")), QVariant(QStringLiteral("v3"))},
     "POST", "{ApiBaseUrl}chat/chatsend.do", "isFile=0&type=&userId=v0%20%E4%B8%AD%2C&chatTopicId=v1&content=v2&dateTime=v3", ""},
    {"messages", "reqChatUploadFile:userId:type:chatTopicId:dateTime:fileName:httpFinished:httpFailed:", "reqChatUploadFile",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2")), QVariant(QStringLiteral("v3")), QVariant(QStringLiteral("v4"))},
     "UPLOAD.bm", "{ApiBaseUrl}chat/chatsend.do", "isFile=1&type=v1&userId=v0%20%E4%B8%AD%2C&chatTopicId=v2&content=&dateTime=v3", "v4"},
    {"messages", "quitChatTopic:userId:chatTopicId:finishedCallback:failedCallback:", "quitChatTopic",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "POST", "{ApiBaseUrl}chat/chatopp.do", "method=delete&userId=v0%20%E4%B8%AD%2C&chatTopicId=v1", ""},
    {"messages", "addFriendIntoChatTopic:myUserId:userIds:chatTopicId:finishedCallback:failedCallback:", "addFriendIntoChatTopic",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2"))},
     "POST", "{ApiBaseUrl}chat/chatopp.do", "method=add&userId=v0%20%E4%B8%AD%2C&chatTopicId=v2&userIds=v1", ""},
    {"messages", "reqPushToken:method:userId:token:finishedCallback:failedCallback:", "reqPushToken",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2"))},
     "POST", "{ApiPushUrl}user/push.do", "method=v0%20%E4%B8%AD%2C&userId=v1&type=iphone&token=v2", ""},
    {"friends", "reqFriendBaseInfo:userId:finishedCallback:failedCallback:", "reqFriendBaseInfo",
     {QVariant(QStringLiteral("v0 中,"))},
     "POST", "{ApiBaseUrl}user/friend.do", "method=viewFriendsLimit&userId=v0%20%E4%B8%AD%2C", ""},
    {"friends", "reqFriendBaseInfoWithCache:userId:finishedCallback:failedCallback:", "reqFriendBaseInfoWithCache",
     {QVariant(QStringLiteral("v0 中,"))},
     "POST", "{ApiBaseUrl}user/friend.do", "method=viewFriendsWithCache&userId=v0%20%E4%B8%AD%2C", ""},
    {"friends", "reqFriendMoreInfoWithCache:userId:httpFinish:httpFaild:", "reqFriendMoreInfoWithCache",
     {QVariant(QStringLiteral("v0 中,"))},
     "POST", "{ApiBaseUrl}user/friend.do", "method=viewFriendsMoreWithCache&userId=v0%20%E4%B8%AD%2C", ""},
    {"friends", "reqFriendBaseInfoByIncremental:userId:finishedCallback:failedCallback:", "reqFriendBaseInfoByIncremental",
     {QVariant(QStringLiteral("v0 中,"))},
     "POST", "{ApiBaseUrl}user/friend.do", "method=getFrAction&userId=v0%20%E4%B8%AD%2C", ""},
    {"friends", "reqFriendIncrementalConfirm:userId:feedback:finishedCallback:failedCallback:", "reqFriendIncrementalConfirm",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "POST", "{ApiBaseUrl}user/friend.do", "method=delFrAction&callBack=v1&userId=v0%20%E4%B8%AD%2C", ""},
    {"friends", "reqFriendRecordLast:userId:updateTime:finishedCallback:failedCallback:", "reqFriendRecordLast",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "POST", "{ApiBaseUrl}user/friend.do", "method=getFrRecordLast&userId=v0%20%E4%B8%AD%2C&updateTime=v1", ""},
    {"friends", "reqFriendRecordHis:userId:updateTime:finishedCallback:failedCallback:", "reqFriendRecordHis",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "POST", "{ApiBaseUrl}user/friend.do", "method=getFrRecordHis&userId=v0%20%E4%B8%AD%2C&updateTime=v1", ""},
    {"friends", "reqFriendAccept:userId:ufId:finishedCallback:failedCallback:", "reqFriendAccept",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "POST", "{ApiBaseUrl}user/friend.do", "method=acceptFriend&ufId=v1&userId=v0%20%E4%B8%AD%2C", ""},
    {"friends", "reqFriendForget:userId:ufId:finishedCallback:failedCallback:", "reqFriendForget",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "POST", "{ApiBaseUrl}user/friend.do", "method=delFrRecord&ufId=v1&userId=v0%20%E4%B8%AD%2C", ""},
    {"friends", "reqDeleteFriendById:userId:ufId:finishedCallback:failedCallback:", "reqDeleteFriendById",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "POST", "{ApiBaseUrl}user/friend.do", "method=deleteById&ufId=v1&userId=v0%20%E4%B8%AD%2C", ""},
    {"friends", "reqOurRelationIsFriend:userId:otherUserId:finishedCallback:failedCallback:", "reqOurRelationIsFriend",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "POST", "{ApiBaseUrl}user/friend.do", "method=isFriend&userId=v0%20%E4%B8%AD%2C&otherUserId=v1", ""},
    {"friends", "getInviterInfo:delegate:httpFinish:httpFaild:", "getInviterInfo",
     {QVariant(QStringLiteral("v0 中,"))},
     "POST", "{ApiBaseUrl}user/friend.do", "method=getInviteFriendInfo&userId=v0%20%E4%B8%AD%2C", ""},
    {"friends", "reqAddFriend:userId:friendID:content:finishedCallback:failedCallback:", "reqAddFriend",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2"))},
     "POST", "{ApiBaseUrl}user/addfriend.do", "content=v2&ufId=v1&userId=v0%20%E4%B8%AD%2C", ""},
    {"friends", "reqDeleteFriend:userId:friendRelationId:finishedCallback:failedCallback:", "reqDeleteFriend",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "POST", "{ApiBaseUrl}user.do", "method=delete&friendRelationId=v1&userId=v0%20%E4%B8%AD%2C", ""},
    {"friends", "becomeFriend:userId:msgId:delegate:httpFinish:httpFaild:", "becomeFriend",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2"))},
     "POST", "{ApiBaseUrl}user.do", "method=becomeFriend&userId=v1&friendRelationId=v0%20%E4%B8%AD%2C&msgId=v2", ""},
    {"friends", "forgetFriend:msgId:delegate:httpFinish:httpFaild:", "forgetFriend",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "POST", "{ApiBaseUrl}user.do", "method=forget&userId=v0%20%E4%B8%AD%2C&msgId=v1", ""},
    {"friends", "reqFindKnowFriendsList:userId:phone:type:httpFinish:httpFaild:", "reqFindKnowFriendsList",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2"))},
     "POST", "{ApiBaseUrl}user/findknowfriends.do", "method=getKnow&userId=v0%20%E4%B8%AD%2C&type=v2&phone=v1", ""},
    {"friends", "reqMyImpression:userId:httpFinish:httpFaild:", "reqMyImpression",
     {QVariant(QStringLiteral("v0 中,"))},
     "POST", "{ApiBaseUrl}tagUser.do", "method=findSelectMyTag&userId=v0%20%E4%B8%AD%2C", ""},
    {"friends", "reqSubmitFriendByPhone:userId:phone:httpFinish:httpFaild:", "reqSubmitFriendByPhone",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "POST", "{ApiBaseUrl}tagUser.do", "method=submitFriendByPhone&userId=v0%20%E4%B8%AD%2C&phone=v1", ""},
    {"friends", "reqSubmitFriendByTag:userId:tagIds:httpFinish:httpFaild:", "reqSubmitFriendByTag",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "POST", "{ApiBaseUrl}tagUser.do", "method=submitFriendByTag&userId=v0%20%E4%B8%AD%2C&tagIds=v1", ""},
    {"friends", "reqAccurateFindByPage:userId:keyWord:page:finishedCallback:failedCallback:", "reqAccurateFindByPage",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(42)},
     "POST", "{ApiBaseUrl}accurate/find.do", "method=autoByPage&userId=v0%20%E4%B8%AD%2C&keyword=v1&page=42", ""},
    {"friends", "reqUploadContact:userId:clist:finishedCallback:failedCallback:", "reqUploadContact",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "POST", "{ApiBaseUrl}user/addcontact.do", "method=addcontact&userId=v0%20%E4%B8%AD%2C&clist=v1", ""},
    {"friends", "inviteSendmassage:userId:content:allPhones:httpFinish:httpFaild:", "inviteSendmassage",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2"))},
     "POST", "{ApiBaseUrl}invite/sendinvite.do", "method=sendMass&userId=v0%20%E4%B8%AD%2C&content=v1&allPhones=v2", ""},
    {"friends", "getMessageInviteUrl:userId:content:httpFinish:httpFaild:", "getMessageInviteUrl",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "POST", "{ApiBaseUrl}invite/sendinvite.do", "method=sendMass&userId=v0%20%E4%B8%AD%2C&content=v1", ""},
    {"feed", "newFriendAddTalkieOnlyText:userId:say:httpFinish:httpFaild:", "newFriendAddTalkieOnlyText",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "POST", "{ApiBaseUrl}friendsSay.do", "method=addFriendsCircle&userId=v0%20%E4%B8%AD%2C&type=text&say=v1", ""},
    {"feed", "newFriendAddTalkieShare:userId:say:stype:title:content:params:pkg:cls:pview:httpFinish:httpFaild:", "newFriendAddTalkieShare",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2")), QVariant(QStringLiteral("v3")), QVariant(QStringLiteral("v4")), QVariant(QStringLiteral("v5")), QVariant(QStringLiteral("v6")), QVariant(QStringLiteral("v7")), QVariant(QStringLiteral("v8"))},
     "POST", "{ApiBaseUrl}friendsSay.do", "method=addFriendsCircle&userId=v0%20%E4%B8%AD%2C&type=share&stype=v2&title=v3&content=v4&params=v5&pkg=v6&cls=v7&pview=v8&say=v1", ""},
    {"feed", "newFriendAddTalkieTextAndImage:userId:say:imageZipName:httpFinish:httpFaild:", "newFriendAddTalkieTextAndImage",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2"))},
     "UPLOAD", "{ApiBaseUrl}friendsSay.do", "method=addFriendsCircle&userId=v0%20%E4%B8%AD%2C&type=img&say=v1", "v2"},
    {"feed", "newFriendDelFriendsCircle:userId:msgId:httpFinish:httpFaild:", "newFriendDelFriendsCircle",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "GET", "{ApiBaseUrl}friendsSay.do", "method=delFriendsCircle&userId=v0%20%E4%B8%AD%2C&msgId=v1", ""},
    {"feed", "newFriendFindFriendsCircleByMsgId:userId:msgId:httpFinish:httpFaild:", "newFriendFindFriendsCircleByMsgId",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "GET", "{ApiBaseUrl}friendsSay.do", "method=findFriendsCircleByMsgId&userId=v0%20%E4%B8%AD%2C&msgId=v1", ""},
    {"feed", "newFriendFindMyFriendsCircleList:userId:msgTime:reqCode:httpFinish:httpFaild:", "newFriendFindMyFriendsCircleList",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(42)},
     "GET", "{ApiMSgUrl}", "method=findMyFriendsCircleList&userId=v0%20%E4%B8%AD%2C&reqCode=42&msgTime=v1", ""},
    {"feed", "newFriendFindMyFriendsCircleMoreList:userId:msgTime:reqCode:httpFinish:httpFaild:", "newFriendFindMyFriendsCircleMoreList",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(42)},
     "GET", "{ApiMSgUrl}", "method=findMyFriendsCircleMoreList&userId=v0%20%E4%B8%AD%2C&reqCode=42&msgTime=v1", ""},
    {"feed", "newFriendAddGood:userId:msgId:httpFinish:httpFaild:", "newFriendAddGood",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "GET", "{ApiBaseUrl}friendsGood.do", "method=addGood&userId=v0%20%E4%B8%AD%2C&msgId=v1", ""},
    {"feed", "newFriendDeleteGood:userId:msgId:httpFinish:httpFaild:", "newFriendDeleteGood",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "GET", "{ApiBaseUrl}friendsGood.do", "method=delGood&userId=v0%20%E4%B8%AD%2C&msgId=v1", ""},
    {"feed", "newFriendAddComment:type:fileName:second:msgId:userId:replyUserId:content:httpFinish:httpFaild:", "newFriendAddComment",
     {QVariant(1), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2")), QVariant(QStringLiteral("v3")), QVariant(QStringLiteral("v4")), QVariant(QStringLiteral("v5")), QVariant(QStringLiteral("v6"))},
     "UPLOAD", "{ApiBaseUrl}friendsReview.do", "method=addReview&msgId=v3&userId=v4&replyUserId=v5&second=v2&type=voice", "v1"},
    {"feed", "newFriendAddComment:type:fileName:second:msgId:userId:replyUserId:content:httpFinish:httpFaild:", "newFriendAddComment",
     {QVariant(0), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2")), QVariant(QStringLiteral("v3")), QVariant(QStringLiteral("v4")), QVariant(QStringLiteral("v5")), QVariant(QStringLiteral("v6"))},
     "POST", "{ApiBaseUrl}friendsReview.do", "method=addReview&msgId=v3&userId=v4&replyUserId=v5&content=v6", ""},
    {"feed", "newFriendDelReview:msgId:userId:reviewId:httpFinish:httpFaild:", "newFriendDelReview",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2"))},
     "POST", "{ApiBaseUrl}friendsReview.do", "method=delReview&msgId=v0%20%E4%B8%AD%2C&userId=v1&reviewId=v2", ""},
    {"feed", "reqHotspotGetArticleLast:userId:updateTime:finishedCallback:failedCallback:", "reqHotspotGetArticleLast",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "POST", "{ApiBaseUrl}newsSearch.do", "method=getArticleLast&userId=v0%20%E4%B8%AD%2C&updateTime=v1", ""},
    {"feed", "reqHotspotGetArticleHis:userId:updateTime:finishedCallback:failedCallback:", "reqHotspotGetArticleHis",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "POST", "{ApiBaseUrl}newsSearch.do", "method=getArticleHis&userId=v0%20%E4%B8%AD%2C&updateTime=v1", ""},
    {"feed", "reqHotspotGetArticle:userId:articleId:finishedCallback:failedCallback:", "reqHotspotGetArticle",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "POST", "{ApiBaseUrl}newsSearch.do", "method=getArticle&userId=v0%20%E4%B8%AD%2C&articleId=v1", ""},
    {"feed", "reqHotspotGetCommentHis:userId:articleId:updateTime:finishedCallback:failedCallback:", "reqHotspotGetCommentHis",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2"))},
     "POST", "{ApiBaseUrl}newsSearch.do", "method=getCommentHis&userId=v0%20%E4%B8%AD%2C&articleId=v1&updateTime=v2", ""},
    {"feed", "reqHotspotAddComment:userId:articleId:content:replyUserId:finishedCallback:failedCallback:", "reqHotspotAddComment",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2")), QVariant(QStringLiteral("v3"))},
     "POST", "{ApiBaseUrl}newsEdit.do", "method=addComment&userId=v0%20%E4%B8%AD%2C&articleId=v1&type=text&replyUserId=v3&content=v2", ""},
    {"feed", "reqHotspotAddComment:userId:articleId:replyUserId:content:fileName:second:finishedCallback:failedCallback:", "reqHotspotAddComment",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2")), QVariant(QStringLiteral("v3")), QVariant(QStringLiteral("v4")), QVariant(45)},
     "UPLOAD.bm", "{ApiBaseUrl}newsEdit.do", "method=addComment&userId=v0%20%E4%B8%AD%2C&articleId=v1&type=voice&replyUserId=v2&content=v3&second=45", "v4"},
    {"feed", "reqHotspotDelComment:userId:commentId:finishedCallback:failedCallback:", "reqHotspotDelComment",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "POST", "{ApiBaseUrl}newsEdit.do", "method=delComment&userId=v0%20%E4%B8%AD%2C&commentId=v1", ""},
    {"market", "getQMXClientInfo:pkg:version:placardTime:delegate:httpFinish:httpFaild:", "getQMXClientInfo",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2")), QVariant(QStringLiteral("v3"))},
     "GET", "{ApiKeyboard}", "method=getClientInfo&type=v0%20%E4%B8%AD%2C&version=v2&pkg=v1&placardTime=v3", ""},
    {"market", "getQMXAppInfo:delegate:httpFinish:httpFaild:", "getQMXAppInfo",
     {QVariant(QStringLiteral("v0 中,"))},
     "GET", "{ApiKeyboard}", "getAppInfo=QMXQuillmarsh%3Av0%20%E4%B8%AD%2C", ""},
    {"market", "getQMXJailbroken:delegate:httpFinish:httpFaild:", "getQMXJailbroken",
     {QVariant(QStringLiteral("v0 中,"))},
     "GET", "{ApiKeyboard}", "getAppInfoJailbroken=QMXQuillmarsh%3Av0%20%E4%B8%AD%2C", ""},
    {"market", "reqComponentsList:userId:finishedCallback:failedCallback:", "reqComponentsList",
     {QVariant(QStringLiteral("v0 中,"))},
     "POST", "{ApiBaseUrl}components.do", "method=viewMy&userId=v0%20%E4%B8%AD%2C", ""},
    {"market", "reqMarketList:userId:finishedCallback:failedCallback:", "reqMarketList",
     {QVariant(QStringLiteral("v0 中,"))},
     "POST", "{ApiBaseUrl}components.do", "method=viewMarket&userId=v0%20%E4%B8%AD%2C", ""},
    {"market", "reqAppInfo:userId:componentId:finishedCallback:failedCallback:", "reqAppInfo",
     {QVariant(QStringLiteral("v0 中,")), QVariant(41)},
     "POST", "{ApiBaseUrl}components.do", "method=viewDetail&userId=v0%20%E4%B8%AD%2C&componentId=41", ""},
    {"market", "reqAddComponents:userId:componentId:finishedCallback:failedCallback:", "reqAddComponents",
     {QVariant(QStringLiteral("v0 中,")), QVariant(41)},
     "POST", "{ApiBaseUrl}components.do", "method=addMyComponents&userId=v0%20%E4%B8%AD%2C&componentId=41", ""},
    {"market", "reqDeleteComponents:userId:mycomponentsId:finishedCallback:failedCallback:", "reqDeleteComponents",
     {QVariant(QStringLiteral("v0 中,")), QVariant(41)},
     "POST", "{ApiBaseUrl}components.do", "method=deleteMyComponents&userId=v0%20%E4%B8%AD%2C&mycomponentsId=41", ""},
    {"market", "reqSortMyComponents:sorts:finishedCallback:failedCallback:", "reqSortMyComponents",
     {QVariant(QStringLiteral("v0 中,"))},
     "POST", "{ApiBaseUrl}components.do", "method=sortMyComponents&sorts=v0%20%E4%B8%AD%2C", ""},
    {"market", "getAppMoreImage:finishedCallback:failedCallback:", "getAppMoreImage",
     {},
     "POST", "{ApiBaseUrl}components.do", "method=getDesignImage", ""},
    {"market", "reqGetMyFavorites:userId:finishedCallback:failedCallback:", "reqGetMyFavorites",
     {QVariant(QStringLiteral("v0 中,"))},
     "POST", "{ApiBaseUrl}favorites.do", "method=getMyFavorites&userId=v0%20%E4%B8%AD%2C", ""},
    {"market", "reqOneOfMyFavoritesRecordList:ftype:userId:recordId:time:finishedCallback:failedCallback:", "reqOneOfMyFavoritesRecordList",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2")), QVariant(QStringLiteral("v3"))},
     "POST", "{ApiBaseUrl}favorites.do", "method=getMyFavoritesRecordList&ftype=v0%20%E4%B8%AD%2C&userId=v1&recordId=v2&time=v3", ""},
    {"market", "reqDeleteFavoritesRecord:userId:ftype:recordIds:finishedCallback:failedCallback:", "reqDeleteFavoritesRecord",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2"))},
     "POST", "{ApiBaseUrl}favorites.do", "method=deleteRecords&userId=v0%20%E4%B8%AD%2C&ftype=v1&recordIds=v2", ""},
    {"market", "reqIsAlreadyFavorites:fkey:userId:finishedCallback:failedCallback:", "reqIsAlreadyFavorites",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "POST", "{ApiBaseUrl}favorites.do", "method=isFavor&fkey=v0%20%E4%B8%AD%2C&userId=v1", ""},
    {"market", "reqAddMyFavoritesRecord:ftype:userId:fkey:params:finishedCallback:failedCallback:", "reqAddMyFavoritesRecord",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2")), QVariant(QStringLiteral("v3"))},
     "POST", "{ApiBaseUrl}favorites.do", "method=addMyFavoritesRecord&ftype=v0%20%E4%B8%AD%2C&userId=v1&fkey=v2&params=v3", ""},
    {"market", "reqFindFeedBackList:time:finishedCallback:failedCallback:", "reqFindFeedBackList",
     {QVariant(QStringLiteral("v0 中,"))},
     "POST", "{ApiBaseUrl}news/newsRecord.do", "method=findFeedBackList&time=v0%20%E4%B8%AD%2C", ""},
    {"market", "reqAddFeedBack:userId:content:fbType:finishedCallback:failedCallback:", "reqAddFeedBack",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2"))},
     "POST", "{ApiBaseUrl}news/newsRecord.do", "method=addFeedBack&userId=v0%20%E4%B8%AD%2C&content=v1&fbType=v2", ""},
    {"market", "reqQASystemString:qString:finishedCallback:failedCallback:", "reqQASystemString",
     {QVariant(QStringLiteral("v0 中,"))},
     "POST", "{ApiQaUrl}QAJsonServlet.do", "str=v0%20%E4%B8%AD%2C", ""},
    {"openapi", "addWeibo:userID:text:finishedCallback:failedCallback:", "addWeibo",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "POST", "{ApiBaseUrl}weibo.do", "method=addWeibo&weiboType=1&weiboTitle=v1&userId=v0%20%E4%B8%AD%2C", ""},
    {"openapi", "addWeibo:userID:text:content:fileName:finishedCallback:failedCallback:", "addWeibo",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2")), QVariant(QStringLiteral("v3"))},
     "UPLOAD.bm", "{ApiBaseUrl}weibo.do", "method=addWeibo&weiboType=2&weiboTitle=v1&content=v2&userId=v0%20%E4%B8%AD%2C", "v3"},
    {"openapi", "addWeibo:userID:text:content:fileName:finishedCallback:failedCallback:", "addWeibo",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2")), QVariant(QStringLiteral(""))},
     "POST", "{ApiBaseUrl}weibo.do", "method=addWeibo&weiboType=2&weiboTitle=v1&content=v2&userId=v0%20%E4%B8%AD%2C", ""},
    {"openapi", "addWeibo:userID:text:content:voteTitle:voteType:option:fileName:finishedCallback:failedCallback:", "addWeibo",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2")), QVariant(QStringLiteral("v3")), QVariant(QStringLiteral("v4")), QVariant(QStringLiteral("v5")), QVariant(QStringLiteral("v6"))},
     "UPLOAD.bm", "{ApiBaseUrl}weibo.do", "method=addWeibo&weiboType=3&weiboTitle=v1&content=v2&voteTitle=v3&voteType=v4&option=v5&userId=v0%20%E4%B8%AD%2C", "v6"},
    {"openapi", "addWeibo:userID:text:content:voteTitle:voteType:option:fileName:finishedCallback:failedCallback:", "addWeibo",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2")), QVariant(QStringLiteral("v3")), QVariant(QStringLiteral("v4")), QVariant(QStringLiteral("v5")), QVariant(QStringLiteral(""))},
     "POST", "{ApiBaseUrl}weibo.do", "method=addWeibo&weiboType=3&weiboTitle=v1&content=v2&voteTitle=v3&voteType=v4&option=v5&userId=v0%20%E4%B8%AD%2C", ""},
    {"openapi", "reqSinaGetMethod:method:userID:access_token:finishedCallback:failedCallback:", "reqSinaGetMethod",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2"))},
     "GET", "{SinaWeibo}v0%20%E4%B8%AD%2C.json", "uid=v1&access_token=v2", ""},
    {"openapi", "reqWeiboFriends:uid:count:accessToken:finishedCallback:failedCallback:", "reqWeiboFriends",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2"))},
     "GET", "{SinaWeibo}friendships/friends.json", "uid=v0%20%E4%B8%AD%2C&count=v1&access_token=v2", ""},
    {"openapi", "reqWeiboBilateralFriends:uid:count:accessToken:finishedCallback:failedCallback:", "reqWeiboBilateralFriends",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2"))},
     "GET", "{SinaWeibo}friendships/friends/bilateral.json", "uid=v0%20%E4%B8%AD%2C&count=v1&access_token=v2", ""},
    {"openapi", "reqSearchFriends:accessToken:q:count:type:range:finishedCallback:failedCallback:", "reqSearchFriends",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2")), QVariant(QStringLiteral("v3")), QVariant(QStringLiteral("v4"))},
     "GET", "{SinaWeibo}search/suggestions/at_users.json", "access_token=v0%20%E4%B8%AD%2C&q=v1&count=v2&type=v3&range=v4", ""},
    {"openapi", "issueSinaWeiBo:accessToken:message:imageUrl:finishedCallback:failedCallback:", "issueSinaWeiBo",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2"))},
     "POST", "{SinaWeibo}statuses/upload_url_text.json", "access_token=v0%20%E4%B8%AD%2C&url=ENC({ApiBaseChatFileUrl}?getVoteFile=v2)&status=v1", ""},
    {"openapi", "issueSinaWeiBo:accessToken:message:imageUrl:finishedCallback:failedCallback:", "issueSinaWeiBo",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral(""))},
     "POST", "{SinaWeibo}statuses/update.json", "access_token=v0%20%E4%B8%AD%2C&status=v1", ""},
    {"openapi", "urlToShort:accessToken:longUrl:finishedCallback:failedCallback:", "urlToShort",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "POST", "{SinaWeibo}short_url/shorten.json", "access_token=v0%20%E4%B8%AD%2C&url_long=v1", ""},
    {"openapi", "findFriendAtSinaFriend:accessToken:message:finishedCallback:failedCallback:", "findFriendAtSinaFriend",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "POST", "{SinaWeibo}statuses/upload_url_text.json", "access_token=v0%20%E4%B8%AD%2C&url=ENC({ApiBaseChatFileUrl}?getComponentFile=weibo_image_showreel.jpg)&status=v1", ""},
    {"openapi", "reqTencentQQUserInfoMethod:method:openid:access_token:oauth_consumer_key:finishedCallback:failedCallback:", "reqTencentQQUserInfoMethod",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2")), QVariant(QStringLiteral("v3"))},
     "GET", "{TencentQQ}v0%20%E4%B8%AD%2C", "openid=v1&access_token=v2&oauth_consumer_key=v3&format=json", ""},
    {"openapi", "weixinCheckAccessToken:weixinOpenId:weixinAccessToken:httpFinish:httpFalid:", "weixinCheckAccessToken",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "GET", "{WeChat}sns/auth", "openid=v0%20%E4%B8%AD%2C&access_token=v1", ""},
    {"openapi", "weixinGetAccessToken:weixinCode:httpFinish:httpFalid:", "weixinGetAccessToken",
     {QVariant(QStringLiteral("v0 中,"))},
     "GET", "{WeChat}sns/oauth2/access_token", "appid={WeChatAppId}&secret={WeChatSecret}&code=v0%20%E4%B8%AD%2C&grant_type=authorization_code", ""},
    {"openapi", "weixinRefreshToken:refreshToken:httpFinish:httpFalid:", "weixinRefreshToken",
     {QVariant(QStringLiteral("v0 中,"))},
     "GET", "{WeChat}sns/oauth2/refresh_token", "appid={WeChatAppId}&refresh_token=v0%20%E4%B8%AD%2C&grant_type=refresh_token", ""},
    {"openapi", "weixinGetUserInfo:weixinOpenId:weixinAccessToken:httpFinish:httpFalid:", "weixinGetUserInfo",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "GET", "{WeChat}sns/userinfo", "openid=v0%20%E4%B8%AD%2C&access_token=v1", ""},
    {"square", "talkieAddTalkiePlazaOnlyText:userId:say:httpFinish:httpFaild:", "talkieAddTalkiePlazaOnlyText",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "POST", "{ApiBaseUrl}squareEdit.do", "method=addSquare&userId=v0%20%E4%B8%AD%2C&type=text&say=v1", ""},
    {"square", "talkieAddTalkiePlazaShare:userId:say:stype:title:content:params:pkg:cls:pview:httpFinish:httpFaild:", "talkieAddTalkiePlazaShare",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2")), QVariant(QStringLiteral("v3")), QVariant(QStringLiteral("v4")), QVariant(QStringLiteral("v5")), QVariant(QStringLiteral("v6")), QVariant(QStringLiteral("v7")), QVariant(QStringLiteral("v8"))},
     "POST", "{ApiBaseUrl}squareEdit.do", "method=addSquare&userId=v0%20%E4%B8%AD%2C&type=share&stype=v2&title=v3&content=v4&params=v5&pkg=v6&cls=v7&pview=v8&say=v1", ""},
    {"square", "talkieAddTalkiePlazaTextAndImage:userId:say:imageZipName:httpFinish:httpFaild:", "talkieAddTalkiePlazaTextAndImage",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2"))},
     "UPLOAD", "{ApiBaseUrl}squareEdit.do", "method=addSquare&userId=v0%20%E4%B8%AD%2C&type=img&say=v1", "v2"},
    {"square", "talkieAddFollow:type:fileName:second:userId:say:squareId:httpFinish:httpFaild:", "talkieAddFollow",
     {QVariant(1), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2")), QVariant(QStringLiteral("v3")), QVariant(QStringLiteral("v4")), QVariant(QStringLiteral("v5"))},
     "UPLOAD", "{ApiBaseUrl}squareEdit.do", "method=addFollow&squareId=v5&userId=v3&second=v2&type=voice", "v1"},
    {"square", "talkieAddFollow:type:fileName:second:userId:say:squareId:httpFinish:httpFaild:", "talkieAddFollow",
     {QVariant(0), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2")), QVariant(QStringLiteral("v3")), QVariant(QStringLiteral("v4")), QVariant(QStringLiteral("v5"))},
     "POST", "{ApiBaseUrl}squareEdit.do", "method=addFollow&userId=v3&squareId=v5&say=v4", ""},
    {"square", "talkieAddComment:type:fileName:second:followId:userId:replyId:say:httpFinish:httpFaild:", "talkieAddComment",
     {QVariant(1), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2")), QVariant(QStringLiteral("v3")), QVariant(QStringLiteral("v4")), QVariant(QStringLiteral("v5")), QVariant(QStringLiteral("v6"))},
     "UPLOAD", "{ApiBaseUrl}squareEdit.do", "method=addComment&followId=v3&userId=v4&replyId=v5&second=v2&type=voice", "v1"},
    {"square", "talkieAddComment:type:fileName:second:followId:userId:replyId:say:httpFinish:httpFaild:", "talkieAddComment",
     {QVariant(0), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2")), QVariant(QStringLiteral("v3")), QVariant(QStringLiteral("v4")), QVariant(QStringLiteral("v5")), QVariant(QStringLiteral("v6"))},
     "POST", "{ApiBaseUrl}squareEdit.do", "method=addComment&followId=v3&userId=v4&replyId=v5&say=v6", ""},
    {"square", "talkieDeleteSquare:userId:squareId:httpFinish:httpFaild:", "talkieDeleteSquare",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "GET", "{ApiBaseUrl}squareEdit.do", "method=delSquare&userId=v0%20%E4%B8%AD%2C&squareId=v1", ""},
    {"square", "talkieDeleteFollow:userId:followId:httpFinish:httpFaild:", "talkieDeleteFollow",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "GET", "{ApiBaseUrl}squareEdit.do", "method=delFollow&userId=v0%20%E4%B8%AD%2C&followId=v1", ""},
    {"square", "talkieDeleteComment:userId:commentId:httpFinish:httpFaild:", "talkieDeleteComment",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "GET", "{ApiBaseUrl}squareEdit.do", "method=delComment&userId=v0%20%E4%B8%AD%2C&commentId=v1", ""},
    {"square", "talkieUpdateGood:userId:squareId:httpFinish:httpFaild:", "talkieUpdateGood",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "GET", "{ApiBaseUrl}squareEdit.do", "method=updateGood&userId=v0%20%E4%B8%AD%2C&squareId=v1", ""},
    {"square", "talkieGetMainSquare:userId:updateTime:beginTime:num:httpFinish:httpFaild:", "talkieGetMainSquare",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2")), QVariant(43)},
     "GET", "{ApiBaseUrl}squareSearch.do", "method=getSquare&userId=v0%20%E4%B8%AD%2C&num=43&updateTime=v1&beginTime=v2", ""},
    {"square", "talkieGetHotSquare:userId:num:httpFinish:httpFaild:", "talkieGetHotSquare",
     {QVariant(QStringLiteral("v0 中,")), QVariant(41)},
     "GET", "{ApiBaseUrl}squareSearch.do", "method=getHotSquare&userId=v0%20%E4%B8%AD%2C&num=41", ""},
    {"square", "talkieGetFollowSquare:userId:squareId:createTime:isAsc:num:httpFinish:httpFaild:", "talkieGetFollowSquare",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2")), QVariant(true), QVariant(44)},
     "GET", "{ApiBaseUrl}squareSearch.do", "method=getSquareFollow&squareId=v1&userId=v0%20%E4%B8%AD%2C&order=asc&createTime=v2&num=44", ""},
    {"square", "talkieGetComment:userId:followId:createTime:isAsc:num:httpFinish:httpFaild:", "talkieGetComment",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2")), QVariant(true), QVariant(44)},
     "GET", "{ApiBaseUrl}squareSearch.do", "method=getComment&followId=v1&userId=v0%20%E4%B8%AD%2C&order=asc&createTime=v2&num=44", ""},
    {"square", "talkieGetGood:squareId:userId:createTime:num:httpFinish:httpFaild:", "talkieGetGood",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2")), QVariant(43)},
     "GET", "{ApiBaseUrl}squareSearch.do", "method=getGood&squareId=v0%20%E4%B8%AD%2C&userId=v1&updateTime=v2&num=43", ""},
    {"square", "talkieGetUserSquare:userId:updateTime:beginTime:num:httpFinish:httpFaild:", "talkieGetUserSquare",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2")), QVariant(43)},
     "GET", "{ApiBaseUrl}squareSearch.do", "method=getUserSquare&userId=v0%20%E4%B8%AD%2C&num=43&createTime=v1&beginTime=v2", ""},
    {"square", "talkieSearchTopic:userId:topicName:httpFinish:httpFaild:", "talkieSearchTopic",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "GET", "{ApiBaseUrl}squareTopic.do", "method=searchTopic&userId=v0%20%E4%B8%AD%2C&topicName=v1", ""},
    {"square", "talkieFindHotTopic:userId:httpFinish:httpFaild:", "talkieFindHotTopic",
     {QVariant(QStringLiteral("v0 中,"))},
     "GET", "{ApiBaseUrl}squareTopic.do", "method=getHotTopic&userId=v0%20%E4%B8%AD%2C", ""},
    {"square", "talkieGetUserStockSquare:userId:updateTime:beginTime:num:httpFinish:httpFaild:", "talkieGetUserStockSquare",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2")), QVariant(QStringLiteral("v3"))},
     "GET", "{ApiBaseUrl}squareTopic.do", "method=getUserStockSquare&userId=v0%20%E4%B8%AD%2C&updateTime=v1&beginTime=v2&num=v3", ""},
    {"square", "talkieGetTopicSquare:userId:updateTime:beginTime:num:topicName:httpFinish:httpFaild:", "talkieGetTopicSquare",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2")), QVariant(QStringLiteral("v3")), QVariant(QStringLiteral("v4"))},
     "GET", "{ApiBaseUrl}squareTopic.do", "method=getTopicSquare&userId=v0%20%E4%B8%AD%2C&updateTime=v1&beginTime=v2&topicName=v4&num=v3", ""},
    {"square", "talkieGetFavorSquare:userId:favorTime:num:favorId:httpFinish:httpFaild:", "talkieGetFavorSquare",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2")), QVariant(QStringLiteral("v3"))},
     "GET", "{ApiBaseUrl}squareFavor.do", "method=getFavorSquare&userId=v0%20%E4%B8%AD%2C&favorTime=v1&favorId=v3&num=v2", ""},
    {"square", "talkieReportSquare:userId:squareId:httpFinish:httpFaild:", "talkieReportSquare",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "GET", "{ApiBaseUrl}squareFavor.do", "method=addInform&userId=v0%20%E4%B8%AD%2C&squareId=v1", ""},
    {"square", "talkieFindHomeList:userId:createTime:isRefresh:httpFinish:httpFaild:", "talkieFindHomeList",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(true)},
     "GET", "{ApiSquareUrl}attention.do", "method=findHomeList&userId=v0%20%E4%B8%AD%2C&updown=0&createTime=v1", ""},
    {"square", "talkieAddSquareAt:userId:atUid:httpFinish:httpFaild:", "talkieAddSquareAt",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "GET", "{ApiSquareUrl}squareAt.do", "method=addSquareAt&userId=v0%20%E4%B8%AD%2C&atUid=v1", ""},
    {"square", "talkieDelSquareAt:userId:atUid:httpFinish:httpFaild:", "talkieDelSquareAt",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "GET", "{ApiSquareUrl}squareAt.do", "method=delSquareAt&userId=v0%20%E4%B8%AD%2C&atUid=v1", ""},
    {"square", "talkieFindSquareAtTaList:userId:targetUid:atId:createTime:httpFinish:httpFaild:", "talkieFindSquareAtTaList",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2")), QVariant(QStringLiteral("v3"))},
     "GET", "{ApiSquareUrl}squareAt.do", "method=findSquareAtTaList&userId=v0%20%E4%B8%AD%2C&targetUid=v1&atId=v2&createTime=v3", ""},
    {"square", "talkieFindSquareAtMyList:userId:targetUid:atId:createTime:httpFinish:httpFaild:", "talkieFindSquareAtMyList",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(QStringLiteral("v2")), QVariant(QStringLiteral("v3"))},
     "GET", "{ApiSquareUrl}squareAt.do", "method=findSquareAtMyList&userId=v0%20%E4%B8%AD%2C&targetUid=v1&atId=v2&createTime=v3", ""},
    {"square", "talkieGetSquareMyInfo:userId:httpFinish:httpFaild:", "talkieGetSquareMyInfo",
     {QVariant(QStringLiteral("v0 中,"))},
     "GET", "{ApiSquareUrl}squareUser.do", "method=getSquareMyInfo&userId=v0%20%E4%B8%AD%2C", ""},
    {"square", "talkieGetSquareTaInfo:userId:taUid:httpFinish:httpFaild:", "talkieGetSquareTaInfo",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1"))},
     "GET", "{ApiSquareUrl}squareUser.do", "method=getSquareTaInfo&userId=v0%20%E4%B8%AD%2C&taUid=v1", ""},
    {"square", "talkieFindMyMessages:userId:startTime:isRefresh:httpFinish:httpFaild:", "talkieFindMyMessages",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(true)},
     "GET", "{ApiSquareUrl}myMessage.do", "method=findMyMessages&userId=v0%20%E4%B8%AD%2C&updown=0&startTime=v1", ""},
    {"square", "talkieFindMyComments:userId:startTime:isRefresh:httpFinish:httpFaild:", "talkieFindMyComments",
     {QVariant(QStringLiteral("v0 中,")), QVariant(QStringLiteral("v1")), QVariant(true)},
     "GET", "{ApiSquareUrl}myComment.do", "method=findMyComments&userId=v0%20%E4%B8%AD%2C&updown=0&startTime=v1", ""},
    };
    // The vector is a function static, so it is built on the first call and lives until the
    // program ends. The returned reference therefore stays good for the parameterised test and for
    // the completeness test, which both walk the same rows.
    return rows;
}

} // namespace qmxtest

namespace {

using qmxtest::mainApiGoldenRows;

// Adds nothing to the fixture and serves to give the single tests a suite name of their own. The
// last test of the file stands outside the unnamed namespace and can still use this class, because
// names declared there stay visible in the rest of the same source file.
class MainApiBuilders : public BuilderFixture {};
// A separate class is needed because GoogleTest wants the tests of one suite to share one fixture
// class, and TEST_P needs the parameter interface as well. WithParamInterface is added as a second
// base rather than using TestWithParam, since BuilderFixture already brings in the Test base and a
// second one would make it ambiguous.
class MainApiGolden : public BuilderFixture, public ::testing::WithParamInterface<const char *> {};

// Runs once for each group name in the instantiation below, so a broken row is reported under its
// group. The parameter is compared with the first column of the golden rows, which means both
// spellings must stay the same.
TEST_P(MainApiGolden, EveryOperationOfTheGroupBuildsItsUrlVerbAndQuery)
{
    // A fresh builder for each group keeps the runs independent of one another and of the shared
    // single instance, which has its own test further down.
    NetWorkManage builder;
    // The rows are compared inside checkGroup; the test itself adds the demand that the result is
    // above zero. Without it, a group name that matches nothing in the table could pass with no
    // row compared.
    EXPECT_GT(checkGroup(builder, mainApiGoldenRows(), QString::fromLatin1(GetParam())), 0);
}

// The names must cover the groups used in the first column of the table. A new group that is added
// to the table but not here is not run through MainApiGolden, although its selectors still count
// as covered in the completeness test below, so that test would not reveal the omission.
INSTANTIATE_TEST_SUITE_P(Groups, MainApiGolden,
                         ::testing::Values("accounts", "quotes", "watchlist", "messages", "friends", "feed",
                                           "market", "openapi", "square"));

// Checks the table and the builder against each other in both directions. An operation added to
// the builder without a golden row fails the second loop, and a row whose selector was renamed or
// removed in the builder fails the first. Adding an operation therefore means adding its row too.
TEST_F(MainApiBuilders, EveryTableEntryHasAGoldenRowAndNoRowIsUnknown)
{
    // The builder is asked for its own list of operations here; no request is built in this test.
    NetWorkManage builder;
    // A set, because a selector may have more than one row. The selector of addWithChat stands in
    // the table twice, once with a file name and once with a null value, and both rows count as
    // one entry here.
    QSet<QString> golden;
    for (const GoldenRow &row : mainApiGoldenRows()) {
        // The key is the full selector, not the method name. The name addWeibo is shared by
        // selectors with different pieces, so comparing names alone would let one form hide a
        // missing row for another.
        golden.insert(QString::fromLatin1(row.selector));
        // A null result means the builder does not know the selector. The check is an EXPECT, so
        // the loop goes on and one run lists all unknown rows, with the selector as the message.
        EXPECT_NE(builder.operation(QString::fromLatin1(row.selector)), nullptr) << row.selector;
    }
    // The opposite direction: a selector that the builder offers but the table lacks is printed by
    // name, which is the key to give the new row.
    for (const QString &selector : builder.selectors())
        EXPECT_TRUE(golden.contains(selector)) << selector.toStdString();
    // Kept in a local so that the size and both iterators below come from one and the same list.
    // Taking them from separate calls could pair a begin and an end of different lists, which is
    // undefined.
    const QStringList selectors = builder.selectors();
    // A selector listed twice would shrink when it goes into the set: a list of A, B, A has size 3
    // and its set has size 2, and the test fails. The set comparisons above cannot see such a
    // duplicate.
    EXPECT_EQ(selectors.size(), qsizetype(QSet<QString>(selectors.cbegin(), selectors.cend()).size()));
}

// The cycle decides more than one field of the request. The small cycles tried here, 0 and 3, go
// by GET to the quotes server with code and count joined under a field named after the cycle. From
// 4 on, the cases go by POST to the K-line server with a method and separate fields. The golden
// row with cycle 5 adds findDateKlineBybAnda to the picture.
TEST_F(MainApiBuilders, KLineCyclePicksTheServerAndTheMethod)
{
    // Cycles 3 and 4 sit on the two sides of the change of server, 0 and 7 are the ends of the
    // accepted range tried here, and -1 and 8 lie just outside it. The null case matters because a
    // null QVariant converts to the integer 0, which is a valid cycle; it has to be refused and
    // not read as 0. For refused cases the last three columns are not compared.
    struct Case {
        QVariant cycle;
        bool sent;
        const char *verb;
        const char *url;
        const char *own;
    } cases[] = {
        {0, true, "GET", "{ApiStockRealUrl}", "get5Mindata=sh600000%2C30"},
        {3, true, "GET", "{ApiStockRealUrl}", "get30Mindata=sh600000%2C30"},
        {4, true, "POST", "{ApiKLineUrl}stock.do", "method=get60Mindata&fullcode=sh600000&num=30&date=20240102&bAnda=b"},
        {7, true, "POST", "{ApiKLineUrl}stock.do",
         "method=findMonthDateKlineByNum&fullcode=sh600000&num=30&date=20240102&bAnda=b"},
        {-1, false, "", "", ""},
        {8, false, "", "", ""},
        {QVariant(), false, "", "", ""},
    };
    // One builder serves the whole loop, so a refused cycle must not disturb a later request and
    // the order of the cases must not matter.
    NetWorkManage builder;
    // For cycle 0 the expected fields are get5Mindata=sh600000%2C30: the date and the last
    // argument, although passed, do not appear in the GET form. For cycle 4 the same arguments
    // come out as fullcode, num, date and bAnda.
    for (const Case &c : cases) {
        // The assertions below run once for each case from the same lines, so the cycle is
        // attached to their messages. The null cycle converts to an empty text and shows as an
        // empty trace.
        SCOPED_TRACE(c.cycle.toString().toStdString());
        // The values follow the selector up to bAnda, with the stock code belonging to the name
        // piece. The delegate and the two callback pieces take no value, since nothing is sent
        // here. Apart from the cycle the arguments are the same for the whole table, so a
        // difference in the result comes from the cycle.
        const auto r = builder.buildRequest(QStringLiteral("getKLineData:cycle:num:date:bAnda:delegate:httpFinish:httpFaild:"),
                                            {QStringLiteral("sh600000"), c.cycle, QStringLiteral("30"),
                                             QStringLiteral("20240102"), QStringLiteral("b")});
        // Stops the test on a mismatch, because the other fields of a request with the wrong
        // validity would only give misleading follow-up failures.
        ASSERT_EQ(r.valid, c.sent);
        // A refused request is judged by its valid flag alone. What verb, url and params hold in
        // that case is left open, so callers should look at valid before they use them.
        if (!c.sent)
            continue;
        // The verb is compared by name, which lets the table use the same spelling as the golden
        // rows and makes a failure readable.
        EXPECT_EQ(qmxtest::verbName(r.verb), QLatin1String(c.verb));
        // The name in braces is replaced by the configured address before comparing, so the table
        // does not depend on which server the fixture has set up. For cycle 4 the page stock.do
        // follows the base, while for 0 the base is the whole URL.
        EXPECT_EQ(r.url, expand(QString::fromLatin1(c.url)));
        // The fields of the operation come first and the common fields follow directly, with no
        // separator added here. The text returned by commonTail must therefore bring its own
        // leading ampersand.
        EXPECT_EQ(r.params, QString::fromLatin1(c.own) + commonTail());
    }
}

// Shows how an integer argument turns into a word in the query. Type 0 gives director, the tested
// types 1 and 5 both give executive, and -1 drops the type field altogether instead of sending it
// empty.
TEST_F(MainApiBuilders, CompanyDataTypeMapping)
{
    // The order in the table is free, as the cases do not build on each other. Type 5 is also the
    // value in the golden row; 1 is added to show that executive is not tied to that single
    // number.
    struct Case {
        int type;
        const char *own;
    } cases[] = {
        {-1, "method=getHolder&fullcode=sz000001"},
        {0, "method=getHolder&fullcode=sz000001&type=director"},
        {5, "method=getHolder&fullcode=sz000001&type=executive"},
        {1, "method=getHolder&fullcode=sz000001&type=executive"},
    };
    // The same builder handles the type that leaves out the field and the types that add it, so a
    // field left over from an earlier case would show up in the comparison of the whole query.
    NetWorkManage builder;
    // Taking -1 through the loop gives method=getHolder&fullcode=sz000001 and then the common
    // fields; with 0 the piece &type=director stands between the two.
    for (const Case &c : cases) {
        // The second argument becomes the value of the method field, so the caller names the
        // server's method freely while the type mapping stays in the builder. The stock code,
        // passed first, comes second in the query: the order of arguments and the order of fields
        // are independent.
        const auto r = builder.buildRequest(QStringLiteral("getF10DataNoPage:method:type:delegate:httpFinish:httpFaild:"),
                                            {QStringLiteral("sz000001"), QStringLiteral("getHolder"), c.type});
        // Even the negative type must give a request that can be sent, unlike the negative cycle
        // of getKLineData, which is refused.
        ASSERT_TRUE(r.valid);
        // The expected address comes from the builder's own helper, which ties the two together.
        // That the helper adds the page ending .do is fixed separately by the golden rows, where
        // the same operation has company.do after the base.
        EXPECT_EQ(r.url, builder.fullApiStockF10Url(QStringLiteral("company")));
        // Compares the complete query, so an extra empty type field for -1 would fail just like a
        // wrong word. The type is printed because the loop has no trace of its own.
        EXPECT_EQ(r.params, QString::fromLatin1(c.own) + commonTail()) << c.type;
    }
}

// A missing value must not shift the ones after it. The field keeps its name and place and is sent
// with nothing after the equals sign, whether the argument is null in the middle, cut off at the
// end or absent together with the whole list.
TEST_F(MainApiBuilders, MissingOrNullArgumentsAreSentEmptyInTheirPlace)
{
    // An argument list that is too short is accepted by buildRequest, so callers get no warning
    // when they pass too few values; the empty fields in the query are the visible sign.
    NetWorkManage builder;
    // This operation fits the purpose because its fields are plain copies of its arguments:
    // userId, oldPwd and newPwd are the first, second and third value.
    const QString sel = QStringLiteral("reqModifyPassword:userId:oldPwd:newPwd:httpFinish:httpFaild:");
    // The last case covers values that are not texts. The integer 7 becomes 7 and the number 1.5
    // becomes 1.5, but true becomes 1. QVariant's own conversion of a bool to text would give
    // true, so the builder has to treat that type separately.
    struct Case {
        QVariantList args;
        const char *own;
    } cases[] = {
        {{QStringLiteral("7"), QVariant(), QStringLiteral("n")}, "method=updatePassword&userId=7&oldPwd=&newPwd=n"},
        {{QStringLiteral("7")}, "method=updatePassword&userId=7&oldPwd=&newPwd="},
        {{}, "method=updatePassword&userId=&oldPwd=&newPwd="},
        {{7, 1.5, true}, "method=updatePassword&userId=7&oldPwd=1.5&newPwd=1"},
    };
    // The first case passes 7, null and n and expects oldPwd= between the other two. The second
    // passes just 7 and expects both later fields empty. A builder that skipped nulls would give
    // userId=7&newPwd=n in the first case and fail.
    for (const Case &c : cases)
        EXPECT_EQ(builder.buildRequest(sel, c.args).params, QString::fromLatin1(c.own) + commonTail());
}

// The paging operations of the message server put the user and the time into one field, joined by
// a tilde, where other operations send two fields. The tilde has to reach the server as it is,
// because it marks where the user ends.
TEST_F(MainApiBuilders, MessageCursorsJoinUserAndTimeWithATilde)
{
    // The golden row for this selector uses short texts such as v1; this test uses a real-looking
    // time, because its blank and colon need escaping while its hyphens do not.
    NetWorkManage builder;
    // The user belongs to the name piece of the selector and the time to msgTime. Swapping them
    // would still give a valid request, just with the two halves of the field exchanged.
    const auto r = builder.buildRequest(QStringLiteral("getMoreMsgFromServer:msgTime:delegate:httpFinish:httpFaild:"),
                                        {QStringLiteral("42"), QStringLiteral("2024-01-02 10:00")});
    // This operation is sent to the base address itself: no page name and no .do ending is added,
    // which differs from the operations under the main API address.
    EXPECT_EQ(r.url, builder.baseUrl(apiop::Base::ApiMSgUrl));
    // The inputs 42 and 2024-01-02 10:00 give 42~2024-01-02%2010%3A00. The blank becomes %20 and
    // not a plus sign, the colon becomes %3A, and the tilde and the hyphens stay, since they are
    // unreserved characters in a URL.
    EXPECT_EQ(r.params, QStringLiteral("getMoreMyMsg=42~2024-01-02%2010%3A00") + commonTail());
}

// The session id is not an argument of the operations; the builder adds it on its own at the very
// end, after the common fields. Signed out, the field is left out completely rather than sent
// empty.
TEST_F(MainApiBuilders, SessionIdFollowsTheCommonFieldsWhileSignedIn)
{
    // The same builder is used before and after the sign-in. A session id picked up when the
    // builder was made would miss the change, so this also shows that the state is read when a
    // request is built.
    NetWorkManage builder;
    // Any operation that carries the common fields would do; this one has a single argument, which
    // keeps the expected query short.
    const QString sel = QStringLiteral("getMyUserInfo:userId:finishedCallback:failedCallback:");
    // The signed-out request has to come first, as signing in changes state that the second half
    // relies on. This expectation also needs the fixture to start the test without a session.
    EXPECT_EQ(builder.buildRequest(sel, {QStringLiteral("1")}).params,
              QStringLiteral("method=getMyUserInfo&userId=1") + commonTail());
    // Changes the shared sign-in state and not the builder. The session id given here, S1, is the
    // text looked for in the next expectation.
    qmxtest::signIn(qmxtest::kUserId, QStringLiteral("S1"));
    // The expected order is own fields, common fields, then &sessionid=S1. The earlier part must
    // be unchanged from the request before, so signing in adds to the query and does not rearrange
    // it.
    EXPECT_EQ(builder.buildRequest(sel, {QStringLiteral("1")}).params,
              QStringLiteral("method=getMyUserInfo&userId=1") + commonTail() + QStringLiteral("&sessionid=S1"));
}

// For the generic open platform calls the first argument is a piece of the URL and not a query
// field. Slashes in it are kept, so it can name a path of several steps, while characters that
// would end the path are escaped. An empty piece is refused.
TEST_F(MainApiBuilders, TheOpenPlatformsMethodIsThePath)
{
    // The addresses expected below come from the test settings that are current, not from the
    // defaults of the class; the builder looks them up by itself.
    NetWorkManage builder;
    // The checks after the loop use entries of this array again by position: entry 1 for the QQ
    // call and entry 0 for the Sina call. A new case belongs at the end, since one put in front
    // would silently change what those checks build.
    struct Case {
        QString selector;
        QVariantList args;
        QString url;
    } cases[] = {
        {QStringLiteral("reqSinaGetMethod:method:userID:access_token:finishedCallback:failedCallback:"),
         {QStringLiteral("users/show"), QStringLiteral("57"), QStringLiteral("t")},
         QStringLiteral("https://weibo.example/2/users/show.json")},
        {QStringLiteral("reqTencentQQUserInfoMethod:method:openid:access_token:oauth_consumer_key:finishedCallback:"
                        "failedCallback:"),
         {QStringLiteral("user/get_user_info"), QStringLiteral("../o"), QStringLiteral("t"), QStringLiteral("1")},
         QStringLiteral("https://qq.example/user/get_user_info")},
        // A piece of the method stays a piece: what would end it is escaped.
        {QStringLiteral("reqSinaGetMethod:method:userID:access_token:finishedCallback:failedCallback:"),
         {QStringLiteral("users/show?x=1#"), QStringLiteral("57"), QStringLiteral("t")},
         QStringLiteral("https://weibo.example/2/users/show%3Fx%3D1%23.json")},
    };
    // The Sina calls get .json after the method and the QQ call gets no ending. In the last case
    // users/show?x=1# becomes users/show%3Fx%3D1%23.json: unescaped, the question mark would start
    // a query and the hash a fragment, and the ending would no longer be part of the path.
    for (const Case &c : cases) {
        // The expected address names the case here, as the Sina selector occurs twice and would
        // not tell the two apart.
        SCOPED_TRACE(c.url.toStdString());
        // The selector differs between cases, so the argument lists differ in length as well: the
        // QQ call takes the consumer key as a fourth value.
        const auto r = builder.buildRequest(c.selector, c.args);
        // A method with characters that need escaping is still sendable. Refusal is kept for the
        // empty method tested at the end, not for unusual texts.
        EXPECT_TRUE(r.valid);
        // Compares the path alone; the query is held apart in params, so a question mark coming
        // from the method would be visible here as a difference.
        EXPECT_EQ(r.url, c.url);
    }
    // An open id with slashes or dots is a value of the query, never a part of the path.
    const auto qq = builder.buildRequest(cases[1].selector, cases[1].args);
    // The open id ../o must come out as ..%2Fo: dots need no escaping, but the slash does. The
    // ampersand in the expected text makes sure that the value ends there and nothing follows it
    // inside the field. The full query is printed on failure, since a prefix check would otherwise
    // just report false.
    EXPECT_TRUE(qq.params.startsWith(QStringLiteral("openid=..%2Fo&"))) << qq.params.toStdString();
    // Without a method the address would be the bare base plus an ending, which names no call. The
    // builder marks this request as not valid, in contrast to empty query values, which are sent
    // as empty fields.
    EXPECT_FALSE(builder.buildRequest(cases[0].selector, {QString(), QStringLiteral("57"), QStringLiteral("t")}).valid);
}

// Requests to this platform differ from those to the app's own servers in that the expected query
// ends with the last own field. Arguments and configured values both pass through the encoding, so
// a separator inside a value cannot split it into two fields.
TEST_F(MainApiBuilders, WeChatQueriesEncodeTheirArgumentsAndCarryNoCommonFields)
{
    // The app id and the second key used below are not passed as arguments. The builder takes them
    // from the current open platform settings.
    NetWorkManage builder;
    // The first value contains an ampersand and an equals sign on purpose: left as they are, they
    // would close the openid field and start another one named x.
    const auto r = builder.buildRequest(
        QStringLiteral("weixinGetUserInfo:weixinOpenId:weixinAccessToken:httpFinish:httpFalid:"),
        {QStringLiteral("o&x=1"), QStringLiteral("t/k")});
    // The page is joined to the base without an ending, unlike the .do of the app's own servers
    // and the .json of the Sina calls.
    EXPECT_EQ(r.url, QStringLiteral("https://wechat.example/sns/userinfo"));
    // From o&x=1 comes o%26x%3D1 and from t/k comes t%2Fk. The comparison covers the whole text,
    // so common fields or a session id added behind it would fail.
    EXPECT_EQ(r.params, QStringLiteral("openid=o%26x%3D1&access_token=t%2Fk"));
    // Here the one argument is the code; the other fields of the query come from the settings or
    // are fixed by the operation.
    const auto token = builder.buildRequest(QStringLiteral("weixinGetAccessToken:weixinCode:httpFinish:httpFalid:"),
                                            {QStringLiteral("c1")});
    // The %26 and the %20 in the first two fields show that configured values are encoded as well:
    // the settings hold a plain ampersand and a plain blank at these places. Storing them already
    // encoded would encode them a second time, with %26 turning into %2526.
    EXPECT_EQ(token.params, QStringLiteral("appid=wxAPP%261&secret=sec%20ret&code=c1&grant_type=authorization_code"));
}

// Separates two sources of settings: a default-constructed object carries the built-in values,
// while the builder works with the current ones. The built-in values are compared directly, so
// changing one means changing this test as well, except for one key of which just the form is
// checked. The second half shows that the test server addresses stay empty until they are
// configured.
TEST_F(MainApiBuilders, DefaultKeysAreTheProgramsOwnAndTestServersNeedConfiguration)
{
    // Constructed directly and not taken from current(), because the fixture's tests run with
    // other settings in place; reading those would compare test values with the built-in ones.
    const OpenApiSettings defaults;
    EXPECT_EQ(defaults.wechatAppId, QStringLiteral("wx71fc06e5c39f2b1e"));
    EXPECT_EQ(defaults.wechatSecret, QStringLiteral("5ebcfd4792639fc43a5fc83f1846e373"));
    EXPECT_EQ(defaults.qqAppId, QStringLiteral("457218036"));
    // The QQ client secret: 32 lower-case hexadecimal characters, like the WeChat one.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(defaults.qqClientSecret).hasMatch());
    // Made before the settings change below and used after it. That the later call gives the new
    // address shows that the builder reads the settings at each call and keeps no copy from its
    // construction.
    NetWorkManage builder;
    // With no test base configured the helper gives an empty text and not just user.do. A caller
    // can recognise the missing configuration by that, instead of working with half an address.
    EXPECT_TRUE(builder.fullTestBaseUrl(QStringLiteral("user")).isEmpty());
    // The second test server has a helper of its own and is empty under the same condition. The
    // configuration made below sets just the first one.
    EXPECT_TRUE(builder.fullTestBaseUrl2(QStringLiteral("user")).isEmpty());
    // A copy of the current settings, of which a single field is changed. Starting from a
    // default-constructed object instead would also replace the other test addresses and keys with
    // the built-in ones.
    OpenApiSettings configured = OpenApiSettings::current();
    // The base ends in a slash, as the helper's result puts the page directly behind it. Setting
    // the field by hand does not go through load, which is where the missing slash is added.
    configured.testBase = QStringLiteral("http://t.example:8090/qmx/");
    // Replaces the settings for the whole process and not for this builder alone. Code that runs
    // afterwards sees the new value until the settings are set again.
    OpenApiSettings::setCurrent(configured);
    // The path user is placed behind the base and gets the ending .do, the same form that the main
    // API address uses.
    EXPECT_EQ(builder.fullTestBaseUrl(QStringLiteral("user")), QStringLiteral("http://t.example:8090/qmx/user.do"));
}

// Covers the ways a key can appear in the file: given, given as blanks, and not there at all. A
// given value replaces the default, and the two other forms keep it. A file that does not exist
// behaves like one without keys.
TEST_F(MainApiBuilders, OpenPlatformSettingsComeFromTheServersFile)
{
    // The directory and its content are removed when this object goes out of scope, so it has to
    // live until the last load below. The test leaves no file behind and does not touch a real
    // settings file.
    QTemporaryDir dir;
    // Without a usable directory the writes below would go nowhere, and the comparisons would fail
    // for a reason that has nothing to do with loading. Hence the test stops here.
    ASSERT_TRUE(dir.isValid());
    // The name is built inside the temporary directory and used twice: for the writer in the inner
    // block and for the load after it.
    const QString path = dir.filePath(QStringLiteral("servers.ini"));
    {
        // QSettings may keep changes in memory and writes them out at the latest when it is
        // destroyed. The block around it ends that lifetime before load opens the file; without
        // the block, load could read a file that is still empty.
        QSettings ini(path, QSettings::IniFormat);
        // The part before the slash becomes a section of the INI file, so these keys end up
        // together under [openapi]. The loader has to look them up with the same prefix.
        ini.setValue(QStringLiteral("openapi/wechatAppId"), QStringLiteral("wxOWN"));
        // Written without a slash at the end, so that loading has something to complete.
        ini.setValue(QStringLiteral("openapi/weiboBase"), QStringLiteral("https://w.example/2"));
        // The counterpart with the slash already there. Together the two addresses show that the
        // slash is added when it is missing and not doubled when it is present.
        ini.setValue(QStringLiteral("openapi/testBase2"), QStringLiteral("http://t2.example/qmx/"));
        // The value consists of two blanks. It is neither a missing key nor an empty text, so a
        // loader that merely asked whether the key exists would take over the blanks as the app
        // id.
        ini.setValue(QStringLiteral("openapi/qqAppId"), QStringLiteral("  "));
        // An invented value in the same form as the built-in one, different enough from it that a
        // loader ignoring the key would be noticed.
        ini.setValue(QStringLiteral("openapi/qqClientSecret"), QStringLiteral("00112233445566778899aabbccddeeff"));
    }
    // The loaded object is examined directly and is not made current, so this test does not change
    // what the builder uses.
    const OpenApiSettings loaded = OpenApiSettings::load(path);
    // Comparing with a default-constructed object instead of literals keeps these checks valid
    // when a built-in value changes; the literals are held in one place, in the test before.
    const OpenApiSettings defaults;
    // The plain case: a value given in the file wins over the built-in one.
    EXPECT_EQ(loaded.wechatAppId, QStringLiteral("wxOWN"));
    EXPECT_EQ(loaded.weiboBase, QStringLiteral("https://w.example/2/")); // a base always ends in "/"
    // Compared with exactly the text that was written, which would fail if a second slash had been
    // added.
    EXPECT_EQ(loaded.testBase2, QStringLiteral("http://t2.example/qmx/"));
    EXPECT_EQ(loaded.qqAppId, defaults.qqAppId); // blank keeps the default
    // This key was not written at all, although its neighbour wechatAppId was. Keys are therefore
    // taken one by one, and setting one of a pair does not clear the other.
    EXPECT_EQ(loaded.wechatSecret, defaults.wechatSecret);
    // Stands next to the blank qqAppId in the file. The blank value there must not keep this one
    // from being read.
    EXPECT_EQ(loaded.qqClientSecret, QStringLiteral("00112233445566778899aabbccddeeff"));
    // The first test base was not written and has no built-in value, so it stays empty even though
    // the second one is set. Neither of the two stands in for the other.
    EXPECT_TRUE(loaded.testBase.isEmpty());
    // The file none.ini was never created. Loading it must not fail but give usable settings, so a
    // program without such a file runs with the built-in addresses.
    const OpenApiSettings missing = OpenApiSettings::load(dir.filePath(QStringLiteral("none.ini")));
    // One address stands for the rest: with nothing read from a file, the value has to be the
    // built-in one.
    EXPECT_EQ(missing.wechatBase, defaults.wechatBase);
}

// Covers the address helpers and the life of the shared object. The helpers differ in the ending
// they add: .do for the app's servers, .json for Sina and none for QQ. After a release the shared
// object can be asked for again.
TEST_F(MainApiBuilders, FormersAndSingleInstance)
{
    // The pointer is used up to the first netWorkRelease below and not after it. Code that keeps
    // such a pointer across a release must fetch it anew.
    NetWorkManage *a = NetWorkManage::shareSingleNetWork();
    // A second request without a release in between has to give the same address, which is what
    // makes the object shared.
    EXPECT_EQ(a, NetWorkManage::shareSingleNetWork());
    // The argument is a path without ending; the helper places it behind the configured base and
    // adds .do. Passing a name that already has the ending would be a mistake of the caller.
    EXPECT_EQ(a->fullApiBaseUrl(QStringLiteral("user/friend")),
              BaseUrls::current().url(BaseUrls::ApiBaseUrl) + QStringLiteral("user/friend.do"));
    // A path of several steps keeps its slashes here, the same as the method argument of the
    // generic Sina call.
    EXPECT_EQ(a->fullSinaWeiboUrl(QStringLiteral("friendships/friends/bilateral")),
              QStringLiteral("https://weibo.example/2/friendships/friends/bilateral.json"));
    // The result ends with the path as given, so for this platform the caller's text is the full
    // name of the call.
    EXPECT_EQ(a->fullTencentQQUrl(QStringLiteral("user/get_user_info")),
              QStringLiteral("https://qq.example/user/get_user_info"));
    // Called on the class and not on the object, so code that needs just the address does not have
    // to create the shared instance. The expected value is looked up at the same moment, so the
    // test does not depend on which servers are configured.
    EXPECT_EQ(NetWorkManage::getApiBaseUrl(), BaseUrls::current().url(BaseUrls::ApiBaseUrl));
    // The chat file address is a base of its own. It is also the one found in the golden rows of
    // issueSinaWeiBo, inside the picture address.
    EXPECT_EQ(NetWorkManage::getApiBaseChatFileUrl(), BaseUrls::current().url(BaseUrls::ApiBaseChatFileUrl));
    // Ends the life of the shared instance; from here on the pointer a must not be used.
    NetWorkManage::netWorkRelease();
    // The new pointer is not compared with the old one: memory may be reused, so an equal address
    // would not mean that the old object is still there, and the test would fail by chance.
    NetWorkManage *b = NetWorkManage::shareSingleNetWork();
    // Calls into the object obtained after the release, which shows that it is usable and again
    // knows the configured base.
    EXPECT_EQ(b->mApiBaseUrl(), BaseUrls::current().url(BaseUrls::ApiBaseUrl));
    // The second request needs a release of its own, so that this test does not pass its shared
    // instance on to the tests that follow.
    NetWorkManage::netWorkRelease();
}

// One selector covers two kinds of request, and the image argument chooses between them. A null
// value means no picture and gives a POST. A given name makes it an upload, and a name that is
// given but empty chooses the upload too and is then refused, as there is nothing to upload.
TEST_F(MainApiBuilders, ChatWithContentPostsWithoutAFileAndUploadsOtherwise)
{
    // The result is only inspected and not sent, so no file named p.jpg has to exist for this
    // test.
    NetWorkManage builder;
    // The pieces myUserId, userIds, clist and imaUrl take the values in this order. The difference
    // between the cases lies in the last one alone.
    const QString sel = QStringLiteral("addWithChat:myUserId:userIds:clist:imaUrl:httpFinished:httpFailed:");
    // The own id is put in front of the list of others: 1 and 2,3 become 1,2,3, encoded as
    // 1%2C2%2C3. The id is sent in userId as well, so it appears twice in the query. The text is
    // the same for the POST and for the upload.
    const QString own = QStringLiteral("method=addWithChat&userId=1&userIds=1%2C2%2C3&clist=c") + commonTail();
    // The image is a QVariant and not a text, because the table has to tell a null value from an
    // empty string. Turning both into a QString first would make them look alike and lose the
    // difference between a POST and a refused upload.
    struct Case {
        QVariant imaUrl;
        bool sent;
        apiop::Verb verb;
    } cases[] = {
        {QVariant(), true, apiop::Verb::Post},
        {QStringLiteral("p.jpg"), true, apiop::Verb::UploadBm},
        {QString(), false, apiop::Verb::UploadBm}, // empty but given: the upload, which sends nothing
    };
    // Going through the table, the null value gives a sendable POST, p.jpg gives a sendable upload
    // and the empty name stops at the valid flag.
    for (const Case &c : cases) {
        // The first three values stay fixed, so that a change of verb or validity can be traced to
        // the image value.
        const auto r = builder.buildRequest(sel, {QStringLiteral("1"), QStringLiteral("2,3"), QStringLiteral("c"), c.imaUrl});
        // Ends the test on the first wrong case, as comparing the verb of a request with
        // unexpected validity would say little.
        ASSERT_EQ(r.valid, c.sent);
        // The verb in the third row of the table is therefore never compared. It records which
        // branch the empty name takes, as the comment beside it says.
        if (!c.sent)
            continue;
        // Compared as enum values here, unlike in the K-line test, since the table of this test
        // holds the verbs themselves.
        EXPECT_EQ(r.verb, c.verb);
        // The file name p.jpg does not occur in the expected query. For an upload it travels apart
        // from the fields, in the way the golden rows list it in a column of its own.
        EXPECT_EQ(r.params, own);
    }
}

// For an operation that is an upload by nature there is no POST to fall back on, so a missing file
// name makes the request unsendable. This differs from ordinary missing values, which are sent as
// empty fields.
TEST_F(MainApiBuilders, UploadWithoutAFileNameIsNotSent)
{
    // The builder decides this from the arguments alone; no file is looked for on disk.
    NetWorkManage builder;
    // The file name is the last of the five values and the only one left empty. The others are
    // filled in so that the refusal can be put down to the name.
    const auto r = builder.buildRequest(
        QStringLiteral("reqChatUploadFile:userId:type:chatTopicId:dateTime:fileName:httpFinished:httpFailed:"),
        {QStringLiteral("1"), QStringLiteral("voice"), QStringLiteral("9"), QStringLiteral("t"), QString()});
    // Only the flag is checked. The sending side has to respect it, and the next test shows what a
    // caller then gets to see.
    EXPECT_FALSE(r.valid);
}

} // namespace

// A request the builder cannot form is not sent, and still ends in exactly one callback: the fail
// callback, on a later turn of the event loop.
TEST_F(MainApiBuilders, UnsendableRequestEndsInOneFailCallback)
{
    // From here on the sending path is used and not buildRequest, so callbacks and the event loop
    // come into play.
    NetWorkManage builder;
    // Stands for the screen or object on whose behalf the request is made. It is a local, so it is
    // still alive while the event loop runs below.
    QObject owner;
    // The callbacks capture these counters by reference, so they must outlive the last possible
    // callback; being locals of the test, they do as long as the waiting happens in here. Two
    // counters are used so that a wrong callback can be told from a missing one.
    int finishes = 0, fails = 0;
    // The typed method takes the owner first, then the values in the order of the selector, then
    // the finish and the fail callback. Cycle -1 is one of the values that the K-line test above
    // shows to be refused, so the builder fails before there is anything to send.
    const auto sent = builder.getKLineData(&owner, QStringLiteral("sh600000"), -1, QStringLiteral("30"),
                                           QStringLiteral("20240102"), QStringLiteral("b"),
                                           [&](const QVariant &) { ++finishes; },
                                           [&](const QMXHttpError &) { ++fails; });
    // There is no request to hand back, so the result is null. A caller that wants to keep or
    // cancel it must test for that first.
    EXPECT_TRUE(sent.isNull());
    // At this moment the event loop has not run since the call. A fail callback run inside the
    // call would reach a caller that has not yet stored the result, and it would have raised the
    // counter already.
    EXPECT_EQ(fails, 0) << "never inside the call";
    // Runs the event loop until the failure arrives, with 5000 as the limit. It stops the test if
    // nothing comes, since the counts below would then have nothing to judge.
    ASSERT_TRUE(qmxtest::waitFor([&] { return fails > 0; }, 5000));
    // waitFor returns as soon as the first failure is counted. This further wait gives a second
    // callback, queued behind it, the chance to arrive; without it the check for exactly one could
    // pass too early.
    qmxtest::wait(20);
    // Exactly one, where the wait above asked for at least one. Code that counts open requests or
    // hides a progress display in its callback relies on being called once.
    EXPECT_EQ(fails, 1);
    // The finish callback must stay silent, so a caller never sees a request reported as both
    // failed and finished.
    EXPECT_EQ(finishes, 0);
}
