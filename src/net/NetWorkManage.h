#pragma once

#include "net/ApiRequestBuilder.h"

#include <QPointer>
#include <QString>
#include <QVariant>

#include <utility>
#include <vector>

// The request builder of the main API and of the servers that share its conventions (real-time
// quotes, the stock list, messages, push, questions and answers, K-line and company data, the
// community square), and of the calls to the Weibo, QQ and WeChat open APIs.
//
// Each operation is a thin method named after the server operation it asks for; its parameters
// stand in the order of that operation's signature: the owner (at its "delegate" place, or first),
// the values, then the finish and fail callbacks (member functions of the owner, callables or
// nullptr, as HttpBase takes them). What is sent is described by the operation's table entry.
// The answer is the request while it lives, null when nothing was sent.
class NetWorkManage : public ApiRequestBuilder {
    Q_OBJECT
public:
    // The single instance, created on first use.
    static NetWorkManage *shareSingleNetWork();
    // Frees the single instance; the next shareSingleNetWork() makes a new one.
    static void netWorkRelease();
    static QString getApiBaseUrl();
    static QString getApiBaseChatFileUrl();

    explicit NetWorkManage(QObject *parent = nullptr);
    ~NetWorkManage() override;

    QString mApiBaseUrl() const { return baseUrl(apiop::Base::ApiBaseUrl); }
    QString mApiKLineUrl() const { return baseUrl(apiop::Base::ApiKLineUrl); }
    QString mApiBaseChatFileUrl() const { return baseUrl(apiop::Base::ApiBaseChatFileUrl); }
    QString mApiStockRealUrl() const { return baseUrl(apiop::Base::ApiStockRealUrl); }

    // URL formers: base, path and ".do" (".json" for Weibo; nothing for QQ).
    QString fullApiBaseUrl(const QString &path) const { return fullUrl(apiop::Base::ApiBaseUrl, path); }
    QString fullApiStockF10Url(const QString &path) const { return fullUrl(apiop::Base::ApiStockF10Url, path); }
    QString fullApiBaseUrlPush(const QString &path) const { return fullUrl(apiop::Base::ApiPushUrl, path); }
    QString fullApiQaUrl(const QString &path) const { return fullUrl(apiop::Base::ApiQaUrl, path); }
    QString fullKLineBaseUrl(const QString &path) const { return fullUrl(apiop::Base::ApiKLineUrl, path); }
    QString fullApiSquareUrl(const QString &path) const { return fullUrl(apiop::Base::ApiSquareUrl, path); }
    QString fullSinaWeiboUrl(const QString &path) const { return fullUrl(apiop::Base::SinaWeibo, path); }
    QString fullTencentQQUrl(const QString &path) const { return fullUrl(apiop::Base::TencentQQ, path); }
    // The two test servers exist only as configuration: empty until OpenApiSettings names them.
    QString fullTestBaseUrl(const QString &path) const;
    QString fullTestBaseUrl2(const QString &path) const;
    // The QQ application id, sent by callers as the consumer key.
    static QString tencentQQAppId();

    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqLogin(O *owner, const QVariant &userAccount, const QVariant &password,
        const QVariant &type, const QVariant &sessionGet, F1 &&finish, F2 &&fail)
    {
        return call("reqLogin:userAccount:password:type:sessionGet:httpFinish:httpFaild:",
                    {userAccount, password, type, sessionGet}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> login(const QVariant &login, const QVariant &password, const QVariant &type,
        O *owner, F1 &&finish, F2 &&fail)
    {
        return call("login:password:type:delegate:httpFinish:httpFaild:", {login, password, type}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqPhoneSecurityCode(O *owner, const QVariant &phoneNum, F1 &&finish, F2 &&fail)
    {
        return call("reqPhoneSecurityCode:phoneNum:finishedCallback:failedCallback:", {phoneNum}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqPhoneCodeVerify(O *owner, const QVariant &code, const QVariant &userAccount,
        F1 &&finish, F2 &&fail)
    {
        return call("reqPhoneCodeVerify:code:userAccount:httpFinish:httpFaild:", {code, userAccount}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqRegisterNewUser(O *owner, const QVariant &userAccount, const QVariant &sex,
        const QVariant &name, const QVariant &password, const QVariant &accountName, const QVariant &type,
        F1 &&finish, F2 &&fail)
    {
        return call("reqRegisterNewUser:userAccount:sex:name:password:accountName:type:httpFinish:httpFaild:",
                    {userAccount, sex, name, password, accountName, type}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqRegisterNewUserWithHead(O *owner, const QVariant &userAccount,
        const QVariant &sex, const QVariant &name, const QVariant &password, const QVariant &accountName,
        const QVariant &type, const QVariant &fileName, F1 &&finish, F2 &&fail)
    {
        return call(
                    "reqRegisterNewUserWithHead:userAccount:sex:name:password:accountName:type:fileName:httpFinish:httpFaild:",
                    {userAccount, sex, name, password, accountName, type, fileName}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqRegisterByPhone(O *owner, const QVariant &phoneNum,
        const QVariant &securityCode, const QVariant &userName, const QVariant &password, F1 &&finish,
        F2 &&fail)
    {
        return call(
                    "reqRegisterByPhone:phoneNum:securityCode:userName:password:finishedCallback:failedCallback:",
                    {phoneNum, securityCode, userName, password}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqUpdateUserFirstLogin(O *owner, const QVariant &userId, F1 &&finish, F2 &&fail)
    {
        return call("reqUpdateUserFirstLogin:userId:httpFinish:httpFaild:", {userId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqPhoneSecurityCodeForPwd(O *owner, const QVariant &phoneNum, F1 &&finish,
        F2 &&fail)
    {
        return call("reqPhoneSecurityCodeForPwd:phoneNum:finishedCallback:failedCallback:", {phoneNum}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqForgotPasswordUpdatePwd(O *owner, const QVariant &userAccount,
        const QVariant &securityCode, const QVariant &passwordMD5, F1 &&finish, F2 &&fail)
    {
        return call(
                    "reqForgotPasswordUpdatePwd:userAccount:securityCode:passwordMD5:finishedCallback:failedCallback:",
                    {userAccount, securityCode, passwordMD5}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqForgotPasswordGetPhoneNumber(O *owner, F1 &&finish, F2 &&fail)
    {
        return call("reqForgotPasswordGetPhoneNumber:finishedCallback:failedCallback:", {}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqModifyPassword(O *owner, const QVariant &userId, const QVariant &oldPwd,
        const QVariant &newPwd, F1 &&finish, F2 &&fail)
    {
        return call("reqModifyPassword:userId:oldPwd:newPwd:httpFinish:httpFaild:", {userId, oldPwd, newPwd},
                    owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getMyUserInfo(O *owner, const QVariant &userId, F1 &&finish, F2 &&fail)
    {
        return call("getMyUserInfo:userId:finishedCallback:failedCallback:", {userId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqTalkOtherUserInfo(O *owner, const QVariant &userId,
        const QVariant &otherUserId, F1 &&finish, F2 &&fail)
    {
        return call("reqTalkOtherUserInfo:userId:otherUserId:finishedCallback:failedCallback:",
                    {userId, otherUserId}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqMyHomeUploadMyInfoNOImage(O *owner, const QVariant &userId,
        const QVariant &purview, const QVariant &name, const QVariant &birthday, const QVariant &profession,
        const QVariant &address, const QVariant &stockAge, const QVariant &investmentStyle,
        const QVariant &selfDescription, const QVariant &sex, F1 &&finish, F2 &&fail)
    {
        return call(
                    "reqMyHomeUploadMyInfoNOImage:userId:purview:name:birthday:profession:address:stockAge:investmentStyle:selfDescription:sex:httpFinish:httpFaild:",
                    {userId, purview, name, birthday, profession, address, stockAge, investmentStyle, selfDescription, sex},
                    owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqMyHomeUploadMyInfoHaveImage(O *owner, const QVariant &userId,
        const QVariant &purview, const QVariant &name, const QVariant &birthday, const QVariant &profession,
        const QVariant &address, const QVariant &stockAge, const QVariant &investmentStyle,
        const QVariant &selfDescription, const QVariant &fileName, const QVariant &sex, F1 &&finish,
        F2 &&fail)
    {
        return call(
                    "reqMyHomeUploadMyInfoHaveImage:userId:purview:name:birthday:profession:address:stockAge:investmentStyle:selfDescription:fileName:sex:httpFinish:httpFaild:",
                    {userId, purview, name, birthday, profession, address, stockAge, investmentStyle, selfDescription, fileName, sex},
                    owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqSinaLogin(O *owner, const QVariant &userID, const QVariant &access_token,
        const QVariant &type, F1 &&finish, F2 &&fail)
    {
        return call("reqSinaLogin:userID:access_token:type:finishedCallback:failedCallback:",
                    {userID, access_token, type}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqBindAccountLogin(O *owner, const QVariant &srcType, const QVariant &accessId,
        const QVariant &accessToken, const QVariant &type, const QVariant &account, const QVariant &password,
        const QVariant &param, F1 &&finish, F2 &&fail)
    {
        return call(
                    "reqBindAccountLogin:srcType:accessId:accessToken:type:account:password:param:finishedCallback:failedCallback:",
                    {srcType, accessId, accessToken, type, account, password, param}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqGetBindAccounts(O *owner, const QVariant &userID, F1 &&finish, F2 &&fail)
    {
        return call("reqGetBindAccounts:userID:finishedCallback:failedCallback:", {userID}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> updateAccountForWeiboToken(O *owner, const QVariant &userId,
        const QVariant &type, const QVariant &accessId, const QVariant &accountName,
        const QVariant &accessToken, F1 &&finish, F2 &&fail)
    {
        return call(
                    "updateAccountForWeiboToken:userId:type:accessId:accountName:accessToken:finishedCallback:failedCallback:",
                    {userId, type, accessId, accountName, accessToken}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqBindingAccountByType(O *owner, const QVariant &accessIdOrPhoneNum,
        const QVariant &accessTokenOrPsw, const QVariant &bindType, const QVariant &userID, F1 &&finish,
        F2 &&fail)
    {
        return call(
                    "reqBindingAccountByType:accessIdOrPhoneNum:accessTokenOrPsw:bindType:userID:finishedCallback:failedCallback:",
                    {accessIdOrPhoneNum, accessTokenOrPsw, bindType, userID}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqBindingPhoneCode(O *owner, const QVariant &phoneNumber, F1 &&finish,
        F2 &&fail)
    {
        return call("reqBindingPhoneCode:phoneNumber:finishedCallback:failedCallback:", {phoneNumber}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqBindingPhone(O *owner, const QVariant &phoneNum, const QVariant &password,
        const QVariant &userId, const QVariant &param, F1 &&finish, F2 &&fail)
    {
        return call("reqBindingPhone:phoneNum:password:userId:param:finishedCallback:failedCallback:",
                    {phoneNum, password, userId, param}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqResignAccountByType(O *owner, const QVariant &bindType,
        const QVariant &userID, F1 &&finish, F2 &&fail)
    {
        return call("reqResignAccountByType:bindType:userID:finishedCallback:failedCallback:",
                    {bindType, userID}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getFullcodes(const QVariant &getFullcodes, O *owner, F1 &&finish, F2 &&fail)
    {
        return call("getFullcodes:delegate:httpFinish:httpFaild:", {getFullcodes}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getFullcodesAll(const QVariant &getFullcodesAll, O *owner, F1 &&finish,
        F2 &&fail)
    {
        return call("getFullcodesAll:delegate:httpFinish:httpFaild:", {getFullcodesAll}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getFullcodesAndMaResult(const QVariant &getFullcodesAndMaResult,
        const QVariant &maResult, O *owner, F1 &&finish, F2 &&fail)
    {
        return call("getFullcodesAndMaResult:maResult:delegate:httpFinish:httpFaild:",
                    {getFullcodesAndMaResult, maResult}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getFullcodesAndMaResultAndUpPingDown(
        const QVariant &getFullcodesAndMaResultAndUpPingDown, const QVariant &maResult,
        const QVariant &udpFullcode, O *owner, F1 &&finish, F2 &&fail)
    {
        return call(
                    "getFullcodesAndMaResultAndUpPingDown:maResult:udpFullcode:delegate:httpFinish:httpFaild:",
                    {getFullcodesAndMaResultAndUpPingDown, maResult, udpFullcode}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getFullcodesAndMarketValue(const QVariant &getFullcodesAndMarketValue,
        const QVariant &marketValue, O *owner, F1 &&finish, F2 &&fail)
    {
        return call("getFullcodesAndMarketValue:marketValue:delegate:httpFinish:httpFaild:",
                    {getFullcodesAndMarketValue, marketValue}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getFullcodesAndget5MinPlate(const QVariant &getFullcodesAndget5MinPlate,
        const QVariant &maResult, const QVariant &plateParams, O *owner, F1 &&finish, F2 &&fail)
    {
        return call("getFullcodesAndget5MinPlate:maResult:plateParams:delegate:httpFinish:httpFaild:",
                    {getFullcodesAndget5MinPlate, maResult, plateParams}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getParamsFullcodesAndDetailCode(const QVariant &getParamsFullcodesAndDetailCode,
        O *owner, F1 &&finish, F2 &&fail)
    {
        return call("getParamsFullcodesAndDetailCode:delegate:httpFinish:httpFaild:",
                    {getParamsFullcodesAndDetailCode}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getStockDetails(const QVariant &getStockDetails, O *owner, F1 &&finish,
        F2 &&fail)
    {
        return call("getStockDetails:delegate:httpFinish:httpFaild:", {getStockDetails}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getMinuteDataHis(const QVariant &getMinuteDataHis, O *owner, F1 &&finish,
        F2 &&fail)
    {
        return call("getMinuteDataHis:delegate:httpFinish:httpFaild:", {getMinuteDataHis}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getMaResultHis(const QVariant &getMaResultHis, O *owner, F1 &&finish, F2 &&fail)
    {
        return call("getMaResultHis:delegate:httpFinish:httpFaild:", {getMaResultHis}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getSerializable(const QVariant &getSerializable, O *owner, F1 &&finish,
        F2 &&fail)
    {
        return call("getSerializable:delegate:httpFinish:httpFaild:", {getSerializable}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getFriendIndexLineHis(const QVariant &getFriendIndexLineHis, O *owner,
        F1 &&finish, F2 &&fail)
    {
        return call("getFriendIndexLineHis:delegate:httpFinish:httpFaild:", {getFriendIndexLineHis}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getRankListData(const QVariant &getRankListData, const QVariant &field,
        const QVariant &sort, const QVariant &startNum, const QVariant &endNum, O *owner, F1 &&finish,
        F2 &&fail)
    {
        return call("getRankListData:field:sort:startNum:endNum:delegate:httpFinish:httpFaild:",
                    {getRankListData, field, sort, startNum, endNum}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getPlateDetails(const QVariant &getPlateDetails, const QVariant &field,
        const QVariant &sort, const QVariant &startNum, const QVariant &endNum, const QVariant &plateType,
        O *owner, F1 &&finish, F2 &&fail)
    {
        return call("getPlateDetails:field:sort:startNum:endNum:plateType:delegate:httpFinish:httpFaild:",
                    {getPlateDetails, field, sort, startNum, endNum, plateType}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getKLineMinLineData(const QVariant &getKLineMinLineData, const QVariant &method,
        const QVariant &num, O *owner, F1 &&finish, F2 &&fail)
    {
        return call("getKLineMinLineData:method:num:delegate:httpFinish:httpFaild:",
                    {getKLineMinLineData, method, num}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> updateAllStockAndPlate(const QVariant &updateAllStockAndPlate, O *owner,
        F1 &&finish, F2 &&fail)
    {
        return call("updateAllStockAndPlate:delegate:httpFinish:httpFaild:", {updateAllStockAndPlate}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqStockPKBeginTime(O *owner, F1 &&finish, F2 &&fail)
    {
        return call("reqStockPKBeginTime:httpFinish:httpFaild:", {}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getKLineData(const QVariant &getKLineData, const QVariant &cycle,
        const QVariant &num, const QVariant &date, const QVariant &bAnda, O *owner, F1 &&finish, F2 &&fail)
    {
        return call("getKLineData:cycle:num:date:bAnda:delegate:httpFinish:httpFaild:",
                    {getKLineData, cycle, num, date, bAnda}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getAllStockAndPlate(O *owner, const QVariant &type, F1 &&finish, F2 &&fail)
    {
        return call("getAllStockAndPlate:type:httpFinish:httpFaild:", {type}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> findMyFrStockIndex(const QVariant &findMyFrStockIndex, O *owner, F1 &&finish,
        F2 &&fail)
    {
        return call("findMyFrStockIndex:delegate:httpFinish:httpFaild:", {findMyFrStockIndex}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getMyStockIndex(const QVariant &getMyStockIndex, O *owner, F1 &&finish,
        F2 &&fail)
    {
        return call("getMyStockIndex:delegate:httpFinish:httpFaild:", {getMyStockIndex}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> addSearchStock(const QVariant &addSearchStock, O *owner, F1 &&finish, F2 &&fail)
    {
        return call("addSearchStock:delegate:httpFinish:httpFaild:", {addSearchStock}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getF10DataWithPage(const QVariant &getF10DataWithPage, const QVariant &method,
        const QVariant &page, O *owner, F1 &&finish, F2 &&fail)
    {
        return call("getF10DataWithPage:method:page:delegate:httpFinish:httpFaild:",
                    {getF10DataWithPage, method, page}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getF10DataNoPage(const QVariant &getF10DataNoPage, const QVariant &method,
        const QVariant &type, O *owner, F1 &&finish, F2 &&fail)
    {
        return call("getF10DataNoPage:method:type:delegate:httpFinish:httpFaild:",
                    {getF10DataNoPage, method, type}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getMyStock(const QVariant &getMyStock, O *owner, F1 &&finish, F2 &&fail)
    {
        return call("getMyStock:delegate:httpFinish:httpFaild:", {getMyStock}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> addMyStock(O *owner, const QVariant &userId, const QVariant &stockFullCode,
        F1 &&finish, F2 &&fail, const QVariant & /*queueReset: changes nothing*/)
    {
        return call("addMyStock:userId:stockFullCode:httpFinish:httpFaild:QueueReset:",
                    {userId, stockFullCode}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> deleteMyStockByFdms(O *owner, const QVariant &userId, const QVariant &fullcode,
        F1 &&finish, F2 &&fail)
    {
        return call("deleteMyStockByFdms:userId:fullcode:httpFinish:httpFaild:", {userId, fullcode}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> upDataNewMyStockSort(const QVariant &upDataNewMyStockSort,
        const QVariant &userId, O *owner, F1 &&finish, F2 &&fail)
    {
        return call("upDataNewMyStockSort:userId:delegate:httpFinish:httpFaild:",
                    {upDataNewMyStockSort, userId}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> stockBarInfoWithUserId(const QVariant &stockBarInfoWithUserId,
        const QVariant &fullcode, const QVariant &page, O *owner, F1 &&finish, F2 &&fail)
    {
        return call("stockBarInfoWithUserId:fullcode:page:delegate:httpFinish:httpFaild:",
                    {stockBarInfoWithUserId, fullcode, page}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> addOrUpdateStockBarWithUserId(const QVariant &addOrUpdateStockBarWithUserId,
        const QVariant &fullcode, const QVariant &content, O *owner, F1 &&finish, F2 &&fail)
    {
        return call("addOrUpdateStockBarWithUserId:fullcode:content:delegate:httpFinish:httpFaild:",
                    {addOrUpdateStockBarWithUserId, fullcode, content}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> addCommentWithUserId(const QVariant &addCommentWithUserId,
        const QVariant &fullcode, const QVariant &ruserId, const QVariant &content, O *owner, F1 &&finish,
        F2 &&fail)
    {
        return call("addCommentWithUserId:fullcode:ruserId:content:delegate:httpFinish:httpFaild:",
                    {addCommentWithUserId, fullcode, ruserId, content}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getRecordListWithFullcode(const QVariant &getRecordListWithFullcode,
        const QVariant &page, O *owner, F1 &&finish, F2 &&fail)
    {
        return call("getRecordListWithFullcode:page:delegate:httpFinish:httpFaild:",
                    {getRecordListWithFullcode, page}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> deleteCommenttWithCmmtId(const QVariant &deleteCommenttWithCmmtId, O *owner,
        F1 &&finish, F2 &&fail)
    {
        return call("deleteCommenttWithCmmtId:delegate:httpFinish:httpFaild:", {deleteCommenttWithCmmtId},
                    owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getArticleListByPaperId(const QVariant &getArticleListByPaperId,
        const QVariant &page, O *owner, F1 &&finish, F2 &&fail)
    {
        return call("getArticleListByPaperId:page:delegate:httpFinish:httpFaild:",
                    {getArticleListByPaperId, page}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getContent(const QVariant &getContent, const QVariant &userId, O *owner,
        F1 &&finish, F2 &&fail)
    {
        return call("getContent:userId:delegate:httpFinish:httpFaild:", {getContent, userId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getDoFriend(const QVariant &getDoFriend, const QVariant &params, O *owner,
        F1 &&finish, F2 &&fail)
    {
        return call("getDoFriend:params:delegate:httpFinish:httpFaild:", {getDoFriend, params}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getFriendsDoOrNot(O *owner, const QVariant &userId, const QVariant &params,
        F1 &&finish, F2 &&fail)
    {
        return call("getFriendsDoOrNot:userId:params:httpFinish:httpFaild:", {userId, params}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> sendMsgInfoFr(const QVariant &sendMsgInfoFr, const QVariant &msgType,
        const QVariant &msgLevel, const QVariant &msgTime, const QVariant &tpType, const QVariant &headOrLogo,
        const QVariant &title, const QVariant &content, const QVariant &pkg, const QVariant &cls,
        const QVariant &params, const QVariant &pview, O *owner, F1 &&finish, F2 &&fail)
    {
        return call(
                    "sendMsgInfoFr:msgType:msgLevel:msgTime:tpType:headOrLogo:title:content:pkg:cls:params:pview:delegate:httpFinish:httpFaild:",
                    {sendMsgInfoFr, msgType, msgLevel, msgTime, tpType, headOrLogo, title, content, pkg, cls, params, pview},
                    owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> sendMsgInfoMy(const QVariant &sendMsgInfoMy, const QVariant &msgType,
        const QVariant &msgLevel, const QVariant &msgTime, const QVariant &tpType, const QVariant &headOrLogo,
        const QVariant &title, const QVariant &content, const QVariant &pkg, const QVariant &cls,
        const QVariant &params, const QVariant &pview, O *owner, F1 &&finish, F2 &&fail)
    {
        return call(
                    "sendMsgInfoMy:msgType:msgLevel:msgTime:tpType:headOrLogo:title:content:pkg:cls:params:pview:delegate:httpFinish:httpFaild:",
                    {sendMsgInfoMy, msgType, msgLevel, msgTime, tpType, headOrLogo, title, content, pkg, cls, params, pview},
                    owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> deleteMsgInfoMy(const QVariant &deleteMsgInfoMy, const QVariant &msgType,
        const QVariant &msgLevel, const QVariant &params, O *owner, F1 &&finish, F2 &&fail)
    {
        return call("deleteMsgInfoMy:msgType:msgLevel:params:delegate:httpFinish:httpFaild:",
                    {deleteMsgInfoMy, msgType, msgLevel, params}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getAllMsgFromServer(const QVariant &getAllMsgFromServer, const QVariant &msgTime,
        O *owner, F1 &&finish, F2 &&fail)
    {
        return call("getAllMsgFromServer:msgTime:delegate:httpFinish:httpFaild:",
                    {getAllMsgFromServer, msgTime}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getAllMsgIsNewFromServer(const QVariant &getAllMsgIsNewFromServer,
        const QVariant &msgTime, const QVariant &paperTime, const QVariant &nrpTime, O *owner, F1 &&finish,
        F2 &&fail)
    {
        return call("getAllMsgIsNewFromServer:msgTime:paperTime:nrpTime:delegate:httpFinish:httpFaild:",
                    {getAllMsgIsNewFromServer, msgTime, paperTime, nrpTime}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getMoreMsgFromServer(const QVariant &getMoreMsgFromServer,
        const QVariant &msgTime, O *owner, F1 &&finish, F2 &&fail)
    {
        return call("getMoreMsgFromServer:msgTime:delegate:httpFinish:httpFaild:",
                    {getMoreMsgFromServer, msgTime}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getAllMsgDynamicFromServer(const QVariant &getAllMsgDynamicFromServer,
        const QVariant &msgTime, O *owner, F1 &&finish, F2 &&fail)
    {
        return call("getAllMsgDynamicFromServer:msgTime:delegate:httpFinish:httpFaild:",
                    {getAllMsgDynamicFromServer, msgTime}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getAllMsgDynamicIsNewFromServer(const QVariant &getAllMsgDynamicIsNewFromServer,
        const QVariant &msgTime, O *owner, F1 &&finish, F2 &&fail)
    {
        return call("getAllMsgDynamicIsNewFromServer:msgTime:delegate:httpFinish:httpFaild:",
                    {getAllMsgDynamicIsNewFromServer, msgTime}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getMoreMsgDynamicFromServer(const QVariant &getMoreMsgDynamicFromServer,
        const QVariant &msgTime, O *owner, F1 &&finish, F2 &&fail)
    {
        return call("getMoreMsgDynamicFromServer:msgTime:delegate:httpFinish:httpFaild:",
                    {getMoreMsgDynamicFromServer, msgTime}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getMsgDynamicByUserIdFromServer(const QVariant &getMsgDynamicByUserIdFromServer,
        const QVariant &msgTime, O *owner, F1 &&finish, F2 &&fail)
    {
        return call("getMsgDynamicByUserIdFromServer:msgTime:delegate:httpFinish:httpFaild:",
                    {getMsgDynamicByUserIdFromServer, msgTime}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getAddOrDelStockMethod(O *owner, const QVariant &userId, const QVariant &msgTime,
        F1 &&finish, F2 &&fail)
    {
        return call("getAddOrDelStockMethod:userId:msgTime:httpFinish:httpFaild:", {userId, msgTime}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getQueryStockByUserId(O *owner, const QVariant &userId, const QVariant &msgTime,
        F1 &&finish, F2 &&fail)
    {
        return call("getQueryStockByUserId:userId:msgTime:httpFinish:httpFaild:", {userId, msgTime}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> newMainGetHomeMeAllList(O *owner, const QVariant &userId,
        const QVariant &msgTime, F1 &&finish, F2 &&fail)
    {
        return call("newMainGetHomeMeAllList:userId:msgTime:finishedCallback:failedCallback:",
                    {userId, msgTime}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> newMainGetMoreHomeMeAllList(O *owner, const QVariant &userId,
        const QVariant &msgTime, F1 &&finish, F2 &&fail)
    {
        return call("newMainGetMoreHomeMeAllList:userId:msgTime:finishedCallback:failedCallback:",
                    {userId, msgTime}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> newMainGetMessageNew(O *owner, const QVariant &userId,
        const QVariant &homeMsgTime, const QVariant &myMsgTime, const QVariant &squareTime,
        const QVariant &myDyTime, const QVariant &chatTopicAndTime, const QVariant &squareAtTime, F1 &&finish,
        F2 &&fail)
    {
        return call(
                    "newMainGetMessageNew:userId:homeMsgTime:myMsgTime:squareTime:myDyTime:chatTopicAndTime:squareAtTime:httpFinish:httpFalid:",
                    {userId, homeMsgTime, myMsgTime, squareTime, myDyTime, chatTopicAndTime, squareAtTime},
                    owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getAllMyStockNRPMsgFromServer(const QVariant &getAllMyStockNRPMsgFromServer,
        O *owner, F1 &&finish, F2 &&fail)
    {
        return call("getAllMyStockNRPMsgFromServer:delegate:httpFinish:httpFaild:",
                    {getAllMyStockNRPMsgFromServer}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getchatcontent(O *owner, const QVariant &msgType, const QVariant &msgLevel,
        F1 &&finish, F2 &&fail)
    {
        return call("getchatcontent:msgType:msgLevel:httpFinished:httpFailed:", {msgType, msgLevel}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getAllChatTopicList(O *owner, const QVariant &userId, const QVariant &beginNum,
        const QVariant &endPage, F1 &&finish, F2 &&fail)
    {
        return call("getAllChatTopicList:userId:beginNum:endPage:httpFinished:httpFailed:",
                    {userId, beginNum, endPage}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getChatDetailList(O *owner, const QVariant &userId, const QVariant &chatTopicId,
        const QVariant &dateTime, F1 &&finish, F2 &&fail)
    {
        return call("getChatDetailList:userId:chatTopicId:dateTime:httpFinished:httpFailed:",
                    {userId, chatTopicId, dateTime}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getChatParticipants(O *owner, const QVariant &chatTopicId, F1 &&finish,
        F2 &&fail)
    {
        return call("getChatParticipants:chatTopicId:httpFinished:httpFailed:", {chatTopicId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> createChatTopic(O *owner, const QVariant &myUserId, const QVariant &userIds,
        F1 &&finish, F2 &&fail)
    {
        return call("createChatTopic:myUserId:userIds:finishedCallback:failedCallback:", {myUserId, userIds},
                    owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> createAuthenticationChatTopic(O *owner, const QVariant &myUserId, F1 &&finish,
        F2 &&fail)
    {
        return call("createAuthenticationChatTopic:myUserId:finishedCallback:failedCallback:", {myUserId},
                    owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> addWithChat(O *owner, const QVariant &myUserId, const QVariant &userIds,
        const QVariant &clist, const QVariant &imaUrl, F1 &&finish, F2 &&fail)
    {
        return call("addWithChat:myUserId:userIds:clist:imaUrl:httpFinished:httpFailed:",
                    {myUserId, userIds, clist, imaUrl}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> addwithchatTopicId(O *owner, const QVariant &myUserId,
        const QVariant &chatTopicId, const QVariant &clist, const QVariant &imaUrl, F1 &&finish, F2 &&fail)
    {
        return call("addwithchatTopicId:myUserId:chatTopicId:clist:imaUrl:httpFinished:httpFailed:",
                    {myUserId, chatTopicId, clist, imaUrl}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> sendChatTextMessage(O *owner, const QVariant &userId,
        const QVariant &chatTopicId, const QVariant &content, const QVariant &dateTime, F1 &&finish,
        F2 &&fail)
    {
        return call("sendChatTextMessage:userId:chatTopicId:content:dateTime:httpFinished:httpFailed:",
                    {userId, chatTopicId, content, dateTime}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqChatUploadFile(O *owner, const QVariant &userId, const QVariant &type,
        const QVariant &chatTopicId, const QVariant &dateTime, const QVariant &fileName, F1 &&finish,
        F2 &&fail)
    {
        return call("reqChatUploadFile:userId:type:chatTopicId:dateTime:fileName:httpFinished:httpFailed:",
                    {userId, type, chatTopicId, dateTime, fileName}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> quitChatTopic(O *owner, const QVariant &userId, const QVariant &chatTopicId,
        F1 &&finish, F2 &&fail)
    {
        return call("quitChatTopic:userId:chatTopicId:finishedCallback:failedCallback:",
                    {userId, chatTopicId}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> addFriendIntoChatTopic(O *owner, const QVariant &myUserId,
        const QVariant &userIds, const QVariant &chatTopicId, F1 &&finish, F2 &&fail)
    {
        return call("addFriendIntoChatTopic:myUserId:userIds:chatTopicId:finishedCallback:failedCallback:",
                    {myUserId, userIds, chatTopicId}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqPushToken(O *owner, const QVariant &method, const QVariant &userId,
        const QVariant &token, F1 &&finish, F2 &&fail)
    {
        return call("reqPushToken:method:userId:token:finishedCallback:failedCallback:",
                    {method, userId, token}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqFriendBaseInfo(O *owner, const QVariant &userId, F1 &&finish, F2 &&fail)
    {
        return call("reqFriendBaseInfo:userId:finishedCallback:failedCallback:", {userId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqFriendBaseInfoWithCache(O *owner, const QVariant &userId, F1 &&finish,
        F2 &&fail)
    {
        return call("reqFriendBaseInfoWithCache:userId:finishedCallback:failedCallback:", {userId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqFriendMoreInfoWithCache(O *owner, const QVariant &userId, F1 &&finish,
        F2 &&fail)
    {
        return call("reqFriendMoreInfoWithCache:userId:httpFinish:httpFaild:", {userId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqFriendBaseInfoByIncremental(O *owner, const QVariant &userId, F1 &&finish,
        F2 &&fail)
    {
        return call("reqFriendBaseInfoByIncremental:userId:finishedCallback:failedCallback:", {userId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqFriendIncrementalConfirm(O *owner, const QVariant &userId,
        const QVariant &feedback, F1 &&finish, F2 &&fail)
    {
        return call("reqFriendIncrementalConfirm:userId:feedback:finishedCallback:failedCallback:",
                    {userId, feedback}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqFriendRecordLast(O *owner, const QVariant &userId, const QVariant &updateTime,
        F1 &&finish, F2 &&fail)
    {
        return call("reqFriendRecordLast:userId:updateTime:finishedCallback:failedCallback:",
                    {userId, updateTime}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqFriendRecordHis(O *owner, const QVariant &userId, const QVariant &updateTime,
        F1 &&finish, F2 &&fail)
    {
        return call("reqFriendRecordHis:userId:updateTime:finishedCallback:failedCallback:",
                    {userId, updateTime}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqFriendAccept(O *owner, const QVariant &userId, const QVariant &ufId,
        F1 &&finish, F2 &&fail)
    {
        return call("reqFriendAccept:userId:ufId:finishedCallback:failedCallback:", {userId, ufId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqFriendForget(O *owner, const QVariant &userId, const QVariant &ufId,
        F1 &&finish, F2 &&fail)
    {
        return call("reqFriendForget:userId:ufId:finishedCallback:failedCallback:", {userId, ufId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqDeleteFriendById(O *owner, const QVariant &userId, const QVariant &ufId,
        F1 &&finish, F2 &&fail)
    {
        return call("reqDeleteFriendById:userId:ufId:finishedCallback:failedCallback:", {userId, ufId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqOurRelationIsFriend(O *owner, const QVariant &userId,
        const QVariant &otherUserId, F1 &&finish, F2 &&fail)
    {
        return call("reqOurRelationIsFriend:userId:otherUserId:finishedCallback:failedCallback:",
                    {userId, otherUserId}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getInviterInfo(const QVariant &getInviterInfo, O *owner, F1 &&finish, F2 &&fail)
    {
        return call("getInviterInfo:delegate:httpFinish:httpFaild:", {getInviterInfo}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqAddFriend(O *owner, const QVariant &userId, const QVariant &friendID,
        const QVariant &content, F1 &&finish, F2 &&fail)
    {
        return call("reqAddFriend:userId:friendID:content:finishedCallback:failedCallback:",
                    {userId, friendID, content}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqDeleteFriend(O *owner, const QVariant &userId,
        const QVariant &friendRelationId, F1 &&finish, F2 &&fail)
    {
        return call("reqDeleteFriend:userId:friendRelationId:finishedCallback:failedCallback:",
                    {userId, friendRelationId}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> becomeFriend(const QVariant &becomeFriend, const QVariant &userId,
        const QVariant &msgId, O *owner, F1 &&finish, F2 &&fail)
    {
        return call("becomeFriend:userId:msgId:delegate:httpFinish:httpFaild:", {becomeFriend, userId, msgId},
                    owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> forgetFriend(const QVariant &forgetFriend, const QVariant &msgId, O *owner,
        F1 &&finish, F2 &&fail)
    {
        return call("forgetFriend:msgId:delegate:httpFinish:httpFaild:", {forgetFriend, msgId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqFindKnowFriendsList(O *owner, const QVariant &userId, const QVariant &phone,
        const QVariant &type, F1 &&finish, F2 &&fail)
    {
        return call("reqFindKnowFriendsList:userId:phone:type:httpFinish:httpFaild:", {userId, phone, type},
                    owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqMyImpression(O *owner, const QVariant &userId, F1 &&finish, F2 &&fail)
    {
        return call("reqMyImpression:userId:httpFinish:httpFaild:", {userId}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqSubmitFriendByPhone(O *owner, const QVariant &userId, const QVariant &phone,
        F1 &&finish, F2 &&fail)
    {
        return call("reqSubmitFriendByPhone:userId:phone:httpFinish:httpFaild:", {userId, phone}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqSubmitFriendByTag(O *owner, const QVariant &userId, const QVariant &tagIds,
        F1 &&finish, F2 &&fail)
    {
        return call("reqSubmitFriendByTag:userId:tagIds:httpFinish:httpFaild:", {userId, tagIds}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqAccurateFindByPage(O *owner, const QVariant &userId, const QVariant &keyWord,
        const QVariant &page, F1 &&finish, F2 &&fail)
    {
        return call("reqAccurateFindByPage:userId:keyWord:page:finishedCallback:failedCallback:",
                    {userId, keyWord, page}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqUploadContact(O *owner, const QVariant &userId, const QVariant &clist,
        F1 &&finish, F2 &&fail)
    {
        return call("reqUploadContact:userId:clist:finishedCallback:failedCallback:", {userId, clist}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> inviteSendmassage(O *owner, const QVariant &userId, const QVariant &content,
        const QVariant &allPhones, F1 &&finish, F2 &&fail)
    {
        return call("inviteSendmassage:userId:content:allPhones:httpFinish:httpFaild:",
                    {userId, content, allPhones}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getMessageInviteUrl(O *owner, const QVariant &userId, const QVariant &content,
        F1 &&finish, F2 &&fail)
    {
        return call("getMessageInviteUrl:userId:content:httpFinish:httpFaild:", {userId, content}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> newFriendAddTalkieOnlyText(O *owner, const QVariant &userId, const QVariant &say,
        F1 &&finish, F2 &&fail)
    {
        return call("newFriendAddTalkieOnlyText:userId:say:httpFinish:httpFaild:", {userId, say}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> newFriendAddTalkieShare(O *owner, const QVariant &userId, const QVariant &say,
        const QVariant &stype, const QVariant &title, const QVariant &content, const QVariant &params,
        const QVariant &pkg, const QVariant &cls, const QVariant &pview, F1 &&finish, F2 &&fail)
    {
        return call(
                    "newFriendAddTalkieShare:userId:say:stype:title:content:params:pkg:cls:pview:httpFinish:httpFaild:",
                    {userId, say, stype, title, content, params, pkg, cls, pview}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> newFriendAddTalkieTextAndImage(O *owner, const QVariant &userId,
        const QVariant &say, const QVariant &imageZipName, F1 &&finish, F2 &&fail)
    {
        return call("newFriendAddTalkieTextAndImage:userId:say:imageZipName:httpFinish:httpFaild:",
                    {userId, say, imageZipName}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> newFriendDelFriendsCircle(O *owner, const QVariant &userId,
        const QVariant &msgId, F1 &&finish, F2 &&fail)
    {
        return call("newFriendDelFriendsCircle:userId:msgId:httpFinish:httpFaild:", {userId, msgId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> newFriendFindFriendsCircleByMsgId(O *owner, const QVariant &userId,
        const QVariant &msgId, F1 &&finish, F2 &&fail)
    {
        return call("newFriendFindFriendsCircleByMsgId:userId:msgId:httpFinish:httpFaild:", {userId, msgId},
                    owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> newFriendFindMyFriendsCircleList(O *owner, const QVariant &userId,
        const QVariant &msgTime, const QVariant &reqCode, F1 &&finish, F2 &&fail)
    {
        return call("newFriendFindMyFriendsCircleList:userId:msgTime:reqCode:httpFinish:httpFaild:",
                    {userId, msgTime, reqCode}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> newFriendFindMyFriendsCircleMoreList(O *owner, const QVariant &userId,
        const QVariant &msgTime, const QVariant &reqCode, F1 &&finish, F2 &&fail)
    {
        return call("newFriendFindMyFriendsCircleMoreList:userId:msgTime:reqCode:httpFinish:httpFaild:",
                    {userId, msgTime, reqCode}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> newFriendAddGood(O *owner, const QVariant &userId, const QVariant &msgId,
        F1 &&finish, F2 &&fail)
    {
        return call("newFriendAddGood:userId:msgId:httpFinish:httpFaild:", {userId, msgId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> newFriendDeleteGood(O *owner, const QVariant &userId, const QVariant &msgId,
        F1 &&finish, F2 &&fail)
    {
        return call("newFriendDeleteGood:userId:msgId:httpFinish:httpFaild:", {userId, msgId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> newFriendAddComment(O *owner, const QVariant &type, const QVariant &fileName,
        const QVariant &second, const QVariant &msgId, const QVariant &userId, const QVariant &replyUserId,
        const QVariant &content, F1 &&finish, F2 &&fail)
    {
        return call(
                    "newFriendAddComment:type:fileName:second:msgId:userId:replyUserId:content:httpFinish:httpFaild:",
                    {type, fileName, second, msgId, userId, replyUserId, content}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> newFriendDelReview(O *owner, const QVariant &msgId, const QVariant &userId,
        const QVariant &reviewId, F1 &&finish, F2 &&fail)
    {
        return call("newFriendDelReview:msgId:userId:reviewId:httpFinish:httpFaild:",
                    {msgId, userId, reviewId}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqHotspotGetArticleLast(O *owner, const QVariant &userId,
        const QVariant &updateTime, F1 &&finish, F2 &&fail)
    {
        return call("reqHotspotGetArticleLast:userId:updateTime:finishedCallback:failedCallback:",
                    {userId, updateTime}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqHotspotGetArticleHis(O *owner, const QVariant &userId,
        const QVariant &updateTime, F1 &&finish, F2 &&fail)
    {
        return call("reqHotspotGetArticleHis:userId:updateTime:finishedCallback:failedCallback:",
                    {userId, updateTime}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqHotspotGetArticle(O *owner, const QVariant &userId, const QVariant &articleId,
        F1 &&finish, F2 &&fail)
    {
        return call("reqHotspotGetArticle:userId:articleId:finishedCallback:failedCallback:",
                    {userId, articleId}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqHotspotGetCommentHis(O *owner, const QVariant &userId,
        const QVariant &articleId, const QVariant &updateTime, F1 &&finish, F2 &&fail)
    {
        return call("reqHotspotGetCommentHis:userId:articleId:updateTime:finishedCallback:failedCallback:",
                    {userId, articleId, updateTime}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqHotspotAddComment(O *owner, const QVariant &userId, const QVariant &articleId,
        const QVariant &content, const QVariant &replyUserId, F1 &&finish, F2 &&fail)
    {
        return call(
                    "reqHotspotAddComment:userId:articleId:content:replyUserId:finishedCallback:failedCallback:",
                    {userId, articleId, content, replyUserId}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqHotspotAddComment(O *owner, const QVariant &userId, const QVariant &articleId,
        const QVariant &replyUserId, const QVariant &content, const QVariant &fileName,
        const QVariant &second, F1 &&finish, F2 &&fail)
    {
        return call(
                    "reqHotspotAddComment:userId:articleId:replyUserId:content:fileName:second:finishedCallback:failedCallback:",
                    {userId, articleId, replyUserId, content, fileName, second}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqHotspotDelComment(O *owner, const QVariant &userId, const QVariant &commentId,
        F1 &&finish, F2 &&fail)
    {
        return call("reqHotspotDelComment:userId:commentId:finishedCallback:failedCallback:",
                    {userId, commentId}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getQMXClientInfo(const QVariant &getQMXClientInfo, const QVariant &pkg,
        const QVariant &version, const QVariant &placardTime, O *owner, F1 &&finish, F2 &&fail)
    {
        return call("getQMXClientInfo:pkg:version:placardTime:delegate:httpFinish:httpFaild:",
                    {getQMXClientInfo, pkg, version, placardTime}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getQMXAppInfo(const QVariant &getQMXAppInfo, O *owner, F1 &&finish, F2 &&fail)
    {
        return call("getQMXAppInfo:delegate:httpFinish:httpFaild:", {getQMXAppInfo}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getQMXJailbroken(const QVariant &getQMXJailbroken, O *owner, F1 &&finish,
        F2 &&fail)
    {
        return call("getQMXJailbroken:delegate:httpFinish:httpFaild:", {getQMXJailbroken}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqComponentsList(O *owner, const QVariant &userId, F1 &&finish, F2 &&fail)
    {
        return call("reqComponentsList:userId:finishedCallback:failedCallback:", {userId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqMarketList(O *owner, const QVariant &userId, F1 &&finish, F2 &&fail)
    {
        return call("reqMarketList:userId:finishedCallback:failedCallback:", {userId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqAppInfo(O *owner, const QVariant &userId, const QVariant &componentId,
        F1 &&finish, F2 &&fail)
    {
        return call("reqAppInfo:userId:componentId:finishedCallback:failedCallback:", {userId, componentId},
                    owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqAddComponents(O *owner, const QVariant &userId, const QVariant &componentId,
        F1 &&finish, F2 &&fail)
    {
        return call("reqAddComponents:userId:componentId:finishedCallback:failedCallback:",
                    {userId, componentId}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqDeleteComponents(O *owner, const QVariant &userId,
        const QVariant &mycomponentsId, F1 &&finish, F2 &&fail)
    {
        return call("reqDeleteComponents:userId:mycomponentsId:finishedCallback:failedCallback:",
                    {userId, mycomponentsId}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqSortMyComponents(O *owner, const QVariant &sorts, F1 &&finish, F2 &&fail)
    {
        return call("reqSortMyComponents:sorts:finishedCallback:failedCallback:", {sorts}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> getAppMoreImage(O *owner, F1 &&finish, F2 &&fail)
    {
        return call("getAppMoreImage:finishedCallback:failedCallback:", {}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqGetMyFavorites(O *owner, const QVariant &userId, F1 &&finish, F2 &&fail)
    {
        return call("reqGetMyFavorites:userId:finishedCallback:failedCallback:", {userId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqOneOfMyFavoritesRecordList(O *owner, const QVariant &ftype,
        const QVariant &userId, const QVariant &recordId, const QVariant &time, F1 &&finish, F2 &&fail)
    {
        return call(
                    "reqOneOfMyFavoritesRecordList:ftype:userId:recordId:time:finishedCallback:failedCallback:",
                    {ftype, userId, recordId, time}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqDeleteFavoritesRecord(O *owner, const QVariant &userId, const QVariant &ftype,
        const QVariant &recordIds, F1 &&finish, F2 &&fail)
    {
        return call("reqDeleteFavoritesRecord:userId:ftype:recordIds:finishedCallback:failedCallback:",
                    {userId, ftype, recordIds}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqIsAlreadyFavorites(O *owner, const QVariant &fkey, const QVariant &userId,
        F1 &&finish, F2 &&fail)
    {
        return call("reqIsAlreadyFavorites:fkey:userId:finishedCallback:failedCallback:", {fkey, userId},
                    owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqAddMyFavoritesRecord(O *owner, const QVariant &ftype, const QVariant &userId,
        const QVariant &fkey, const QVariant &params, F1 &&finish, F2 &&fail)
    {
        return call("reqAddMyFavoritesRecord:ftype:userId:fkey:params:finishedCallback:failedCallback:",
                    {ftype, userId, fkey, params}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqFindFeedBackList(O *owner, const QVariant &time, F1 &&finish, F2 &&fail)
    {
        return call("reqFindFeedBackList:time:finishedCallback:failedCallback:", {time}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqAddFeedBack(O *owner, const QVariant &userId, const QVariant &content,
        const QVariant &fbType, F1 &&finish, F2 &&fail)
    {
        return call("reqAddFeedBack:userId:content:fbType:finishedCallback:failedCallback:",
                    {userId, content, fbType}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqQASystemString(O *owner, const QVariant &qString, F1 &&finish, F2 &&fail)
    {
        return call("reqQASystemString:qString:finishedCallback:failedCallback:", {qString}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> addWeibo(O *owner, const QVariant &userID, const QVariant &text, F1 &&finish,
        F2 &&fail)
    {
        return call("addWeibo:userID:text:finishedCallback:failedCallback:", {userID, text}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> addWeibo(O *owner, const QVariant &userID, const QVariant &text,
        const QVariant &content, const QVariant &fileName, F1 &&finish, F2 &&fail)
    {
        return call("addWeibo:userID:text:content:fileName:finishedCallback:failedCallback:",
                    {userID, text, content, fileName}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> addWeibo(O *owner, const QVariant &userID, const QVariant &text,
        const QVariant &content, const QVariant &voteTitle, const QVariant &voteType, const QVariant &option,
        const QVariant &fileName, F1 &&finish, F2 &&fail)
    {
        return call(
                    "addWeibo:userID:text:content:voteTitle:voteType:option:fileName:finishedCallback:failedCallback:",
                    {userID, text, content, voteTitle, voteType, option, fileName}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqSinaGetMethod(O *owner, const QVariant &method, const QVariant &userID,
        const QVariant &access_token, F1 &&finish, F2 &&fail)
    {
        return call("reqSinaGetMethod:method:userID:access_token:finishedCallback:failedCallback:",
                    {method, userID, access_token}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqWeiboFriends(O *owner, const QVariant &uid, const QVariant &count,
        const QVariant &accessToken, F1 &&finish, F2 &&fail)
    {
        return call("reqWeiboFriends:uid:count:accessToken:finishedCallback:failedCallback:",
                    {uid, count, accessToken}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqWeiboBilateralFriends(O *owner, const QVariant &uid, const QVariant &count,
        const QVariant &accessToken, F1 &&finish, F2 &&fail)
    {
        return call("reqWeiboBilateralFriends:uid:count:accessToken:finishedCallback:failedCallback:",
                    {uid, count, accessToken}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqSearchFriends(O *owner, const QVariant &accessToken, const QVariant &q,
        const QVariant &count, const QVariant &type, const QVariant &range, F1 &&finish, F2 &&fail)
    {
        return call("reqSearchFriends:accessToken:q:count:type:range:finishedCallback:failedCallback:",
                    {accessToken, q, count, type, range}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> issueSinaWeiBo(O *owner, const QVariant &accessToken, const QVariant &message,
        const QVariant &imageUrl, F1 &&finish, F2 &&fail)
    {
        return call("issueSinaWeiBo:accessToken:message:imageUrl:finishedCallback:failedCallback:",
                    {accessToken, message, imageUrl}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> urlToShort(O *owner, const QVariant &accessToken, const QVariant &longUrl,
        F1 &&finish, F2 &&fail)
    {
        return call("urlToShort:accessToken:longUrl:finishedCallback:failedCallback:", {accessToken, longUrl},
                    owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> findFriendAtSinaFriend(O *owner, const QVariant &accessToken,
        const QVariant &message, F1 &&finish, F2 &&fail)
    {
        return call("findFriendAtSinaFriend:accessToken:message:finishedCallback:failedCallback:",
                    {accessToken, message}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> reqTencentQQUserInfoMethod(O *owner, const QVariant &method,
        const QVariant &openid, const QVariant &access_token, const QVariant &oauth_consumer_key, F1 &&finish,
        F2 &&fail)
    {
        return call(
                    "reqTencentQQUserInfoMethod:method:openid:access_token:oauth_consumer_key:finishedCallback:failedCallback:",
                    {method, openid, access_token, oauth_consumer_key}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> weixinCheckAccessToken(O *owner, const QVariant &weixinOpenId,
        const QVariant &weixinAccessToken, F1 &&finish, F2 &&fail)
    {
        return call("weixinCheckAccessToken:weixinOpenId:weixinAccessToken:httpFinish:httpFalid:",
                    {weixinOpenId, weixinAccessToken}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> weixinGetAccessToken(O *owner, const QVariant &weixinCode, F1 &&finish,
        F2 &&fail)
    {
        return call("weixinGetAccessToken:weixinCode:httpFinish:httpFalid:", {weixinCode}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> weixinRefreshToken(O *owner, const QVariant &refreshToken, F1 &&finish,
        F2 &&fail)
    {
        return call("weixinRefreshToken:refreshToken:httpFinish:httpFalid:", {refreshToken}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> weixinGetUserInfo(O *owner, const QVariant &weixinOpenId,
        const QVariant &weixinAccessToken, F1 &&finish, F2 &&fail)
    {
        return call("weixinGetUserInfo:weixinOpenId:weixinAccessToken:httpFinish:httpFalid:",
                    {weixinOpenId, weixinAccessToken}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> talkieAddTalkiePlazaOnlyText(O *owner, const QVariant &userId,
        const QVariant &say, F1 &&finish, F2 &&fail)
    {
        return call("talkieAddTalkiePlazaOnlyText:userId:say:httpFinish:httpFaild:", {userId, say}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> talkieAddTalkiePlazaShare(O *owner, const QVariant &userId, const QVariant &say,
        const QVariant &stype, const QVariant &title, const QVariant &content, const QVariant &params,
        const QVariant &pkg, const QVariant &cls, const QVariant &pview, F1 &&finish, F2 &&fail)
    {
        return call(
                    "talkieAddTalkiePlazaShare:userId:say:stype:title:content:params:pkg:cls:pview:httpFinish:httpFaild:",
                    {userId, say, stype, title, content, params, pkg, cls, pview}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> talkieAddTalkiePlazaTextAndImage(O *owner, const QVariant &userId,
        const QVariant &say, const QVariant &imageZipName, F1 &&finish, F2 &&fail)
    {
        return call("talkieAddTalkiePlazaTextAndImage:userId:say:imageZipName:httpFinish:httpFaild:",
                    {userId, say, imageZipName}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> talkieAddFollow(O *owner, const QVariant &type, const QVariant &fileName,
        const QVariant &second, const QVariant &userId, const QVariant &say, const QVariant &squareId,
        F1 &&finish, F2 &&fail)
    {
        return call("talkieAddFollow:type:fileName:second:userId:say:squareId:httpFinish:httpFaild:",
                    {type, fileName, second, userId, say, squareId}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> talkieAddComment(O *owner, const QVariant &type, const QVariant &fileName,
        const QVariant &second, const QVariant &followId, const QVariant &userId, const QVariant &replyId,
        const QVariant &say, F1 &&finish, F2 &&fail)
    {
        return call("talkieAddComment:type:fileName:second:followId:userId:replyId:say:httpFinish:httpFaild:",
                    {type, fileName, second, followId, userId, replyId, say}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> talkieDeleteSquare(O *owner, const QVariant &userId, const QVariant &squareId,
        F1 &&finish, F2 &&fail)
    {
        return call("talkieDeleteSquare:userId:squareId:httpFinish:httpFaild:", {userId, squareId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> talkieDeleteFollow(O *owner, const QVariant &userId, const QVariant &followId,
        F1 &&finish, F2 &&fail)
    {
        return call("talkieDeleteFollow:userId:followId:httpFinish:httpFaild:", {userId, followId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> talkieDeleteComment(O *owner, const QVariant &userId, const QVariant &commentId,
        F1 &&finish, F2 &&fail)
    {
        return call("talkieDeleteComment:userId:commentId:httpFinish:httpFaild:", {userId, commentId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> talkieUpdateGood(O *owner, const QVariant &userId, const QVariant &squareId,
        F1 &&finish, F2 &&fail)
    {
        return call("talkieUpdateGood:userId:squareId:httpFinish:httpFaild:", {userId, squareId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> talkieGetMainSquare(O *owner, const QVariant &userId, const QVariant &updateTime,
        const QVariant &beginTime, const QVariant &num, F1 &&finish, F2 &&fail)
    {
        return call("talkieGetMainSquare:userId:updateTime:beginTime:num:httpFinish:httpFaild:",
                    {userId, updateTime, beginTime, num}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> talkieGetHotSquare(O *owner, const QVariant &userId, const QVariant &num,
        F1 &&finish, F2 &&fail)
    {
        return call("talkieGetHotSquare:userId:num:httpFinish:httpFaild:", {userId, num}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> talkieGetFollowSquare(O *owner, const QVariant &userId, const QVariant &squareId,
        const QVariant &createTime, const QVariant &isAsc, const QVariant &num, F1 &&finish, F2 &&fail)
    {
        return call("talkieGetFollowSquare:userId:squareId:createTime:isAsc:num:httpFinish:httpFaild:",
                    {userId, squareId, createTime, isAsc, num}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> talkieGetComment(O *owner, const QVariant &userId, const QVariant &followId,
        const QVariant &createTime, const QVariant &isAsc, const QVariant &num, F1 &&finish, F2 &&fail)
    {
        return call("talkieGetComment:userId:followId:createTime:isAsc:num:httpFinish:httpFaild:",
                    {userId, followId, createTime, isAsc, num}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> talkieGetGood(O *owner, const QVariant &squareId, const QVariant &userId,
        const QVariant &createTime, const QVariant &num, F1 &&finish, F2 &&fail)
    {
        return call("talkieGetGood:squareId:userId:createTime:num:httpFinish:httpFaild:",
                    {squareId, userId, createTime, num}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> talkieGetUserSquare(O *owner, const QVariant &userId, const QVariant &updateTime,
        const QVariant &beginTime, const QVariant &num, F1 &&finish, F2 &&fail)
    {
        return call("talkieGetUserSquare:userId:updateTime:beginTime:num:httpFinish:httpFaild:",
                    {userId, updateTime, beginTime, num}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> talkieSearchTopic(O *owner, const QVariant &userId, const QVariant &topicName,
        F1 &&finish, F2 &&fail)
    {
        return call("talkieSearchTopic:userId:topicName:httpFinish:httpFaild:", {userId, topicName}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> talkieFindHotTopic(O *owner, const QVariant &userId, F1 &&finish, F2 &&fail)
    {
        return call("talkieFindHotTopic:userId:httpFinish:httpFaild:", {userId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> talkieGetUserStockSquare(O *owner, const QVariant &userId,
        const QVariant &updateTime, const QVariant &beginTime, const QVariant &num, F1 &&finish, F2 &&fail)
    {
        return call("talkieGetUserStockSquare:userId:updateTime:beginTime:num:httpFinish:httpFaild:",
                    {userId, updateTime, beginTime, num}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> talkieGetTopicSquare(O *owner, const QVariant &userId,
        const QVariant &updateTime, const QVariant &beginTime, const QVariant &num, const QVariant &topicName,
        F1 &&finish, F2 &&fail)
    {
        return call("talkieGetTopicSquare:userId:updateTime:beginTime:num:topicName:httpFinish:httpFaild:",
                    {userId, updateTime, beginTime, num, topicName}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> talkieGetFavorSquare(O *owner, const QVariant &userId, const QVariant &favorTime,
        const QVariant &num, const QVariant &favorId, F1 &&finish, F2 &&fail)
    {
        return call("talkieGetFavorSquare:userId:favorTime:num:favorId:httpFinish:httpFaild:",
                    {userId, favorTime, num, favorId}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> talkieReportSquare(O *owner, const QVariant &userId, const QVariant &squareId,
        F1 &&finish, F2 &&fail)
    {
        return call("talkieReportSquare:userId:squareId:httpFinish:httpFaild:", {userId, squareId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> talkieFindHomeList(O *owner, const QVariant &userId, const QVariant &createTime,
        const QVariant &isRefresh, F1 &&finish, F2 &&fail)
    {
        return call("talkieFindHomeList:userId:createTime:isRefresh:httpFinish:httpFaild:",
                    {userId, createTime, isRefresh}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> talkieAddSquareAt(O *owner, const QVariant &userId, const QVariant &atUid,
        F1 &&finish, F2 &&fail)
    {
        return call("talkieAddSquareAt:userId:atUid:httpFinish:httpFaild:", {userId, atUid}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> talkieDelSquareAt(O *owner, const QVariant &userId, const QVariant &atUid,
        F1 &&finish, F2 &&fail)
    {
        return call("talkieDelSquareAt:userId:atUid:httpFinish:httpFaild:", {userId, atUid}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> talkieFindSquareAtTaList(O *owner, const QVariant &userId,
        const QVariant &targetUid, const QVariant &atId, const QVariant &createTime, F1 &&finish, F2 &&fail)
    {
        return call("talkieFindSquareAtTaList:userId:targetUid:atId:createTime:httpFinish:httpFaild:",
                    {userId, targetUid, atId, createTime}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> talkieFindSquareAtMyList(O *owner, const QVariant &userId,
        const QVariant &targetUid, const QVariant &atId, const QVariant &createTime, F1 &&finish, F2 &&fail)
    {
        return call("talkieFindSquareAtMyList:userId:targetUid:atId:createTime:httpFinish:httpFaild:",
                    {userId, targetUid, atId, createTime}, owner, std::forward<F1>(finish),
                    std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> talkieGetSquareMyInfo(O *owner, const QVariant &userId, F1 &&finish, F2 &&fail)
    {
        return call("talkieGetSquareMyInfo:userId:httpFinish:httpFaild:", {userId}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> talkieGetSquareTaInfo(O *owner, const QVariant &userId, const QVariant &taUid,
        F1 &&finish, F2 &&fail)
    {
        return call("talkieGetSquareTaInfo:userId:taUid:httpFinish:httpFaild:", {userId, taUid}, owner,
                    std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> talkieFindMyMessages(O *owner, const QVariant &userId, const QVariant &startTime,
        const QVariant &isRefresh, F1 &&finish, F2 &&fail)
    {
        return call("talkieFindMyMessages:userId:startTime:isRefresh:httpFinish:httpFaild:",
                    {userId, startTime, isRefresh}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
    template <class O, class F1, class F2>
    QPointer<QMXHttpRequest> talkieFindMyComments(O *owner, const QVariant &userId, const QVariant &startTime,
        const QVariant &isRefresh, F1 &&finish, F2 &&fail)
    {
        return call("talkieFindMyComments:userId:startTime:isRefresh:httpFinish:httpFaild:",
                    {userId, startTime, isRefresh}, owner, std::forward<F1>(finish), std::forward<F2>(fail));
    }
};
