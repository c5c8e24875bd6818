#pragma once

#include <QString>

// One dividend of a listed company.
struct CompanyDividendDomain {
    QString placardDate; // announcement date
    QString plan;        // the distribution plan
    QString recordDate;  // record date
};
