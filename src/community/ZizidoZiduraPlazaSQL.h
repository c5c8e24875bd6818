#pragma once

struct ZizidoZiduraPlazaRecord;

// The community's statements on the main database's two post tables, talkiePlazaRecord (posts)
// and talkiePlazaMyStock (posts about the user's watch-list stocks). Each row is one user's copy of
// a post (squareId, myUserId). The feeds are not read from these tables; what the program keeps in
// step is a stored post's like state and counts after the user likes or unlikes it in a list.
//
// Every value is bound; a post that has no row, or whose row belongs to another user, is left
// alone and nothing is inserted. Main thread only, on the shared database handle.
class ZizidoZiduraPlazaSQL {
public:
    // Writes isGood, goodNum and followNum of the record into both tables, for the signed-in user
    // (Session). Nothing when nobody is signed in. Failures are not reported.
    static void updateTalkiePlazaGoodAndComment(const ZizidoZiduraPlazaRecord &record);
};
