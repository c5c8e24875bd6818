#pragma once

#include <QString>

// The company profile of a listed stock, as the company-data server sends it (texts as sent).
struct CompanyProfileInfo {
    QString companyName;
    QString businessScope;
    QString totalCapital; // total share capital
    QString currCapital;  // circulating share capital
    QString companyBefname; // former names
    QString legalRepresentative;
    QString issuePrice;
    QString marketTime; // listing date
    QString secretaryTel; // the board secretary's telephone
    QString companyWebsite;
};
