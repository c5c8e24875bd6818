#pragma once

#include <QString>
#include <QtGlobal>

// The short quote of one code, as index strips and chart heads show it.
struct StockRateAndAmt {
    float amt = 0.0f;  // change against the previous close
    double cjje = 0.0; // turnover amount
    qint64 cjsl = 0;   // volume in shares
    QString date;
    QString dm;
    QString fdm;
    QString jc;
    float jrkp = 0.0f;
    float rate = 0.0f; // change in percent
    QString time;
    float zdcj = 0.0f;
    float zgcj = 0.0f;
    double zjcj = 0.0;
    float zrsp = 0.0f;
};
