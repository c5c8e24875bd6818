#pragma once

#include <QString>

// A member of a company's board or management.
struct CompanyMember {
    qint64 memberId = 0;
    QString fullcode;
    QString stockName;
    QString name;
    QString post;       // position held
    QString officeDate; // term of office
    QString url;
    QString type;
};
