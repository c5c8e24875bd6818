#pragma once

// The shelf's store: the papers each user subscribes to, in the table SubscriptionPaper of the
// main database, with the time each paper last changed and its new-content mark. The table keeps
// the layout and key it has always had (paperId alone is the key), so stored files stay readable:
// a paper is stored once on the phone, for the user whose shelf stored it last, and every
// statement selects, updates and deletes by the signed-in user's id, so each user sees only rows
// stored for them.
//
// The mark rule (insertSubscriptionSQL): a paper whose received time differs from its stored one
// (a paper never seen counts as stored with the empty time) is written with the mark 1 and marked;
// one received with its stored time is not written, and is marked when its stored mark is set. So
// a mark stays, visit after visit, until the user opens the paper (updateSubscriptionSQL with the
// mark cleared).
//
// Every value is bound, never written into the statement's text. With nobody signed in every
// operation does nothing (and the writes answer false). Main thread only; no state: make one,
// call it, drop it.
#include "paper/NewspaperRecords.h"

#include <QList>

class SubscriptionSQL {
public:
    static constexpr int PageSize = 20;

    // Stores the papers just received and sets each record's isUpdate by the mark rule. A list of
    // more than PageSize papers is written in one transaction; a failing write leaves that paper
    // unmarked and unstored, and the others are still handled.
    void insertSubscriptionSQL(QList<SubscribedNPListItem> &array) const;
    // Appends the user's stored papers of `page` (from 1, PageSize a page), newest time first, as
    // new records with headurl, paperId, paperName, updateTime, userId and isUpdate.
    void selectSubscriptionSQL(QList<SubscribedNPListItem> &array, int page) const;
    // Writes the record's isUpdate into its row; whether the statement succeeded.
    bool updateSubscriptionSQL(const SubscribedNPListItem &item) const;
    // Removes the paper from the user's store; whether the statement succeeded.
    bool deleteSubscriptionSQL(const SubscribedNPListItem &item) const;
};
