/*
 * Supplies the SQL texts that build the two SQLite stores, as plain strings; no database is opened
 * here. The main database grows in steps: the caller asks for one version's statements and runs
 * them in list order, and because later steps alter tables that earlier ones created, the steps
 * have to run in ascending order with none left out. The stock database has one flat list instead,
 * plus an insert for its version row. Nothing is kept between calls, so the caller has to know
 * which version a file has reached.
 */
#include "core/TableDefinitions.h"

namespace TableDefinitions {

// Step 14 returns this same text, so the table has a single definition. With the key on both
// columns, two users can each hold a row of the same timeName. SQLite accepts NULL in such a key
// and treats NULLs as distinct, so a row with a NULL myUserId would be added again instead of
// replaced.
QString saveTimeStatement()
{
    // On a file that already has the table this changes nothing, so editing the column list here
    // would not widen existing files; that takes an alter in a new step.
    return QStringLiteral("CREATE TABLE IF NOT EXISTS saveTime(timeName TEXT,saveTime TEXT,myUserId TEXT,"
                          "PRIMARY KEY(timeName,myUserId))");
}

// Each case holds only the difference from the version before, not a whole schema. A file at
// version 12 that has to reach 14 needs the lists of 13 and then 14; a new file starts from 1.
QStringList mainDatabaseStep(int version)
{
    // SQLite has no "if not exists" for an added column: a step with an alter fails with a
    // duplicate column when it is run again on the same file, while the create statements can be
    // repeated without effect.
    switch (version) {
    // The base tables. Later steps alter AppMarket, USER, mymsg and ChatDetailList by name, so
    // renaming one here would make those steps fail on a new file.
    case 1: // createTables
        // The AUTOINCREMENT ids are not reused after a delete. The tables without any key, such as
        // SinaUids or FriendList, accept the same row twice, so avoiding duplicates is left to the
        // writer.
        return {
            QStringLiteral("CREATE TABLE IF NOT EXISTS USER(ID INTEGER PRIMARY KEY AUTOINCREMENT,"
                           " USERACCOUNT TEXT, USERNAME TEXT, USERPWD TEXT, USERID TEXT, LOGINTYPE TEXT,"
                           "allow INTEGER)"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS mymsg(tableId INTEGER PRIMARY KEY AUTOINCREMENT,"
                           "userId TEXT,msgId TEXT,msgType TEXT,msgTime TEXT,msgLevel INTEGER,tpType INTEGER,"
                           "headOrLogo TEXT,title TEXT,content TEXT,params TEXT,view TEXT,flag INTEGER)"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS dynamic(tableId INTEGER PRIMARY KEY AUTOINCREMENT,"
                           "myUserId TEXT,userId TEXT,msgId TEXT,msgType TEXT,msgTime TEXT,msgLevel INTEGER,"
                           "tpType INTEGER,headOrLogo TEXT,title TEXT,content TEXT,params TEXT,view TEXT,"
                           "flag INTEGER)"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS AppMarket(ID INTEGER PRIMARY KEY AUTOINCREMENT,"
                           "myUserID TEXT,componentLogo TEXT,componentName TEXT,componentId TEXT,"
                           "mycomponentsId TEXT)"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS SinaUids(myUid TEXT,uid TEXT)"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS SinaUids2(myUid TEXT,uid TEXT)"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS Grapevine(userId TEXT,userName TEXT,isRead TEXT,"
                           "content TEXT,falseNum TEXT,trueNum TEXT,gvId TEXT,headurl TEXT,isNamed TEXT,"
                           "isTrue TEXT,stock TEXT,tcount TEXT,time TEXT)"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS FriendList(myUserId TEXT,userId TEXT,selfDescription TEXT,"
                           "name TEXT,headurl TEXT,friendRelationId TEXT)"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS ChatTopicList(ID INTEGER PRIMARY KEY AUTOINCREMENT,"
                           "chatContent TEXT, chatTopicId TEXT, count TEXT, createTime TEXT, headurl TEXT,"
                           " name TEXT,myUserId TEXT,isRead TEXT)"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS ChatDetailList(ID INTEGER PRIMARY KEY AUTOINCREMENT,"
                           " myUserId TEXT,chatTopicId TEXT, recordId TEXT, time TEXT, content TEXT, headurl TEXT,"
                           " timeFormat TEXT,userId TEXT,userName TEXT,contentType TEXT,isMine TEXT,isDelete TEXT)"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS SubscriptionPaper(headurl TEXT,paperId TEXT PRIMARY KEY,"
                           " paperName TEXT, time TEXT, userId TEXT, myuserId TEXT , isUpdate INTEGER)"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS ViewList(id INTEGER PRIMARY KEY AUTOINCREMENT,userId TEXT,"
                           "type INTEGER,viewlist INTEGER)"),
        };
    // An added column goes to the end and is NULL in rows already stored. AppMarket has six
    // columns from step 1, so pview becomes the seventh; code that reads by position depends on
    // this order.
    case 2: // alterTablesWithVersion2
        return {
            QStringLiteral("alter table AppMarket add pview TEXT"),
        };
    // StockTalkMyMsgRecord is ZuqStockGroupMsgList plus issueId and talkId. In both, msgLevel is
    // TEXT, whereas mymsg has it as INTEGER: sorted here, "10" comes before "9".
    case 3: // alterTablesWithVersion3
        return {
            QStringLiteral("CREATE TABLE IF NOT EXISTS ZuqChatDetailList(ID INTEGER PRIMARY KEY AUTOINCREMENT,"
                           " myUserId TEXT,chatId TEXT, content TEXT, headurl TEXT, updateTime TEXT,userId TEXT,"
                           "userName TEXT,userCard TEXT,qunId  TEXT,contentType TEXT,isMine TEXT,isDelete TEXT,"
                           "isRead TEXT)"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS ZuqStockGroupMsgList(ID INTEGER PRIMARY KEY AUTOINCREMENT,"
                           " cls TEXT,content TEXT,headOrLogo TEXT,msgId TEXT,msgLevel TEXT,msgTime TEXT,"
                           "msgType TEXT,params TEXT,pkg TEXT,pview TEXT,title TEXT,tpType TEXT,userId TEXT,"
                           "myUserId TEXT)"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS StockTalkAlbumItemList(ID INTEGER PRIMARY KEY AUTOINCREMENT"
                           ", myUserId TEXT,hostId TEXT, lastUpdateTime TEXT, orderNum TEXT, talkDesc TEXT,"
                           "talkId TEXT,talkLogo TEXT,talkName TEXT,isNew TEXT ,isOrder TEXT)"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS StockTalkIssueItemList(issueId TEXT PRIMARY KEY ,"
                           " myUserId TEXT,bgMusic TEXT, lastUpdateTime TEXT, issueTime TEXT, commentNum TEXT,"
                           "talkId TEXT,issueTitle TEXT ,guestNames TEXT,playNum TEXT , guestIds TEXT,"
                           "imGuestUserId TEXT, isUpdate TEXT)"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS StockTalkPlayItemList(ID INTEGER PRIMARY KEY AUTOINCREMENT,"
                           " myUserId TEXT,content TEXT,floor INTEGER,headurl TEXT,issueId TEXT,second TEXT,"
                           "speakId TEXT,updateTime TEXT,userId TEXT,userName TEXT)"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS StockTalkPlayFloor(ID INTEGER PRIMARY KEY AUTOINCREMENT,"
                           " myUserId TEXT,issueId TEXT,floor TEXT,count TEXT)"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS StockTalkMyMsgRecord(ID INTEGER PRIMARY KEY AUTOINCREMENT,"
                           " cls TEXT,content TEXT,headOrLogo TEXT,msgId TEXT,msgLevel TEXT,msgTime TEXT,"
                           "msgType TEXT,params TEXT,issueId TEXT,talkId TEXT,pkg TEXT,pview TEXT,title TEXT,"
                           "tpType TEXT,userId TEXT,myUserId TEXT)"),
        };
    // msg_homeme repeats the columns of mymsg and adds existId at the end. The two drift apart in
    // step 11, which gives fromUid to mymsg alone.
    case 4: // alterTablesWithVersion4
        return {
            QStringLiteral("alter table AppMarket add sortNum TEXT"),
            QStringLiteral("alter table AppMarket add versionDatetime TEXT"),
            QStringLiteral("alter table AppMarket add cls TEXT"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS msg_homeme(tableId INTEGER PRIMARY KEY AUTOINCREMENT,"
                           "userId TEXT,msgId TEXT,msgType TEXT,msgTime TEXT,msgLevel INTEGER,tpType INTEGER,"
                           "headOrLogo TEXT,title TEXT,content TEXT,params TEXT,view TEXT,flag INTEGER,"
                           "existId INTEGER)"),
        };
    // SQLite adds one column per alter, hence one statement for each. USER grows from 7 to 18
    // columns here, and steps 11 and 14 bring it to 20. Users stored earlier have NULL in
    // isFirstLogin, which equals neither 0 nor 1 in a comparison.
    case 5: // alterTablesWithVersion5
        return {
            QStringLiteral("alter table USER add isFirstLogin INTEGER"),
            QStringLiteral("alter table USER add sex TEXT"),
            QStringLiteral("alter table USER add headurl TEXT"),
            QStringLiteral("alter table USER add selfDescription TEXT"),
            QStringLiteral("alter table USER add purview TEXT"),
            QStringLiteral("alter table USER add birthday TEXT"),
            QStringLiteral("alter table USER add profession TEXT"),
            QStringLiteral("alter table USER add address TEXT"),
            QStringLiteral("alter table USER add stockAge INTEGER"),
            QStringLiteral("alter table USER add investmentStyle TEXT"),
            QStringLiteral("alter table USER add time TEXT"),
        };
    // No constraint covers myUserId and gvId together, so the same pair can be stored twice; a
    // reader should test for existence rather than expect exactly one row.
    case 6: // alterTablesWithVersion6
        return {
            QStringLiteral("create table IF NOT EXISTS GrapevineHadClick(ID INTEGER PRIMARY KEY AUTOINCREMENT,"
                           " myUserId TEXT,gvId TEXT)"),
        };
    // The msg_info_fr tables include myUserId in their keys, so two accounts in one file can each
    // keep the same message. talkiePlazaRecord is keyed by squareId alone and holds one row for it
    // whichever account stored it. SQLite does not enforce the varchar lengths.
    case 7: // alterTablesWithVersion7
        return {
            QStringLiteral("create table IF NOT EXISTS msg_info_fr(    msg_id varchar(50),user_id varchar(50),"
                           "name varchar(50),msg_type varchar(20),     msg_level INTEGER,msg_time varchar(50),"
                           " headurl text,title text,content text, params text,    pview varchar(50),"
                           "is_send INTEGER,logo text, item_tp INTEGER,say text,myUserId varchar(50),"
                           "    constraint Id primary key (msg_id,myUserId))"),
            QStringLiteral("create table IF NOT EXISTS msg_info_fr_good(    good_id varchar(50),"
                           "user_id varchar(50),name varchar(50),msg_id varchar(50),    create_time varchar(50),"
                           "myUserId varchar(50),constraint Id primary key (good_id,myUserId))"),
            QStringLiteral("create table IF NOT EXISTS msg_info_fr_review(    review_id varchar(50),"
                           "user_id varchar(50),name varchar(50),msg_id varchar(50),    replyName varchar(50),"
                           "reply_user_id varchar(50),content text,    create_time varchar(20),"
                           "myUserId varchar(50),constraint Id primary key (review_id,myUserId))"),
            QStringLiteral("create table IF NOT EXISTS talkiePlazaRecord (squareId varchar(50) PRIMARY KEY,"
                           "    content text,say text,type text,createTime varchar(50),updateTime varchar(50),"
                           "userId varchar(50),userName text,headurl text,    isGood INTEGER,followNum INTEGER,"
                           "goodNum INTEGER,myUserId varchar(50))"),
        };
    // The time is the key, so two placards with the same placardTime cannot both be stored. There
    // is no user column: the rows belong to the file, not to one account.
    case 8: // alterTablesWithVersion8
        return {
            QStringLiteral("create table IF NOT EXISTS placard (placardTime varchar(50) PRIMARY KEY,"
                           "title varchar(50),content varchar(50))"),
        };
    // Needs talkiePlazaRecord from step 7. The default makes rows already stored read 0 in
    // plazaType, while favorId and favoriteTime are NULL in them.
    case 9: // alterTablesWithVersion9
        return {
            QStringLiteral("alter table talkiePlazaRecord add plazaType INTEGER default 0"),
            QStringLiteral("alter table talkiePlazaRecord add favorId INTEGER"),
            QStringLiteral("alter table talkiePlazaRecord add favoriteTime varchar(50)"),
            QStringLiteral("create table IF NOT EXISTS stockTeamPkMyMatch (ID INTEGER PRIMARY KEY AUTOINCREMENT,"
                           "remindcount INTEGER,myUserId TEXT,roomId TEXT)"),
        };
    // Has the 13 columns talkiePlazaRecord had in step 7, without the three added in step 9.
    // Copying rows between the two therefore needs named columns.
    case 10: // alterTablesWithVersion10
        return {
            QStringLiteral("create table IF NOT EXISTS talkiePlazaMyStock (squareId varchar(50) PRIMARY KEY,"
                           "    content text,say text,type text,createTime varchar(50),updateTime varchar(50),"
                           "userId varchar(50),userName text,headurl text,    isGood INTEGER,followNum INTEGER,"
                           "goodNum INTEGER,myUserId varchar(50))"),
        };
    // The alters reach tables made in steps 1, 3 and 7, so this step fails on a file that skipped
    // one of those. user_info has no owner column: each info_user_id has one row, shared by the
    // accounts in the file.
    case 11: // alterTablesWithVersion11
        return {
            QStringLiteral("create table IF NOT EXISTS user_info (info_user_id varchar(50) PRIMARY KEY,"
                           "    info_user_name text,info_user_level INTEGER,info_header_url text,"
                           "info_max_header_url text)"),
            QStringLiteral("alter table mymsg add fromUid text"),
            QStringLiteral("alter table StockTalkMyMsgRecord add fromUid text"),
            QStringLiteral("alter table USER add vipDes text"),
            QStringLiteral("alter table msg_info_fr_review add fUrl text"),
            QStringLiteral("alter table msg_info_fr_review add voiceLength varchar(5)"),
            QStringLiteral("create table IF NOT EXISTS hotspot_article (ID INTEGER PRIMARY KEY AUTOINCREMENT,"
                           "    articleId text,lead text,pic text,publishTime text,title text,commentNum text,"
                           "myUserId text,isRead INTEGER)"),
        };
    // The one step that discards stored data: msg_homeme loses its rows but stays as a table, so
    // running the step again would empty it again. NewbieHelp is created by no step here, hence
    // the IF EXISTS on its drop.
    case 12: // alterTablesWithVersion12
        return {
            QStringLiteral("delete from msg_homeme"),
            QStringLiteral("DROP table IF EXISTS NewbieHelp"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS NewbieGuide(ID INTEGER PRIMARY KEY AUTOINCREMENT,"
                           " NHType TEXT)"),
        };
    // Both plaza tables get the column, so a query on isRead works on either. It has text
    // affinity: a stored number 1 comes back as '1'.
    case 13: // alterTablesWithVersion13
        return {
            QStringLiteral("alter table talkiePlazaRecord add isRead varchar(2)"),
            QStringLiteral("alter table talkiePlazaMyStock add isRead varchar(2)"),
        };
    // The saveTime text comes from the shared function, so a change there also changes what this
    // step creates on new files.
    case 14: // alterTablesWithVersion14
        return {
            QStringLiteral("alter table USER add sessionId TEXT"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS PutFriendTimeTnterval(ID INTEGER PRIMARY KEY AUTOINCREMENT,"
                           " time TEXT , myUserId TEXT)"),
            saveTimeStatement(),
        };
    // The leading columns are the ones matched by equality; the last finds one record or delivers
    // a topic's messages already sorted by time. None of the indexes is UNIQUE, so creating them
    // also succeeds on files that hold duplicates.
    case 15: // indexes only, so every table keeps its layout: the chat store's upserts and pages
             // stay fast with tens of thousands of messages
        return {
            QStringLiteral("CREATE INDEX IF NOT EXISTS ChatDetailList_topic_record"
                           " ON ChatDetailList(myUserId, chatTopicId, recordId)"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS ChatDetailList_topic_time"
                           " ON ChatDetailList(myUserId, chatTopicId, time)"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS ChatTopicList_owner_time ON ChatTopicList(myUserId, createTime)"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS ChatTopicList_owner_topic ON ChatTopicList(myUserId, chatTopicId)"),
        };
    // The floor comes last because it is the ranged column: with user and issue fixed, floors 20
    // to 29 lie next to each other. The column is INTEGER, so they are ordered as numbers.
    case 16: // indexes only: the issue room reads a few floors of one issue among every stored floor
        return {
            QStringLiteral("CREATE INDEX IF NOT EXISTS StockTalkPlayItemList_issue_floor"
                           " ON StockTalkPlayItemList(myUserId, issueId, floor)"),
        };
    // Both columns asked about are in the index, so SQLite can answer the question without reading
    // the table.
    case 17: // indexes only: every rumour row asks whether the user has voted on it
        return {
            QStringLiteral("CREATE INDEX IF NOT EXISTS GrapevineHadClick_owner_rumour ON GrapevineHadClick(myUserId, gvId)"),
        };
    // Messages stored before this step have NULL in localId, so a lookup by local id does not
    // match them.
    case 18: // a chat message written here whose send failed is kept with its conversation: its
             // row has no record id yet and carries the local id the screen knows it by
        return {
            QStringLiteral("alter table ChatDetailList add localId TEXT"),
        };
    // SQLite can walk the index backwards, which gives the newest row first without a sort.
    // msgTime is TEXT, so "newest" means last in text order.
    case 19: // indexes only: each notice of a pull-down's reply looks up its stored row by its id,
             // newest first, and a pull-down must cost the same whatever the store already holds
        return {
            QStringLiteral("CREATE INDEX IF NOT EXISTS mymsg_owner_msgId ON mymsg(userId, msgId, msgTime)"),
        };
    // Also covers zero and negative numbers. An empty list is no error signal: a caller that loops
    // over it simply runs nothing.
    default:
        return {};
    }
}

// Meant to run from first to last on one file: the alter needs the keyboard table made just before
// it, and it fails if queryHistory already exists.
QStringList keyboardDatabaseStatements()
{
    // queryHistory becomes the tenth column of keyboard. In kLineDayData a plain INSERT for a
    // stored stock and date fails on the key; replacing the bar takes INSERT OR REPLACE.
    return {
        // One row per stock, index, plate and shortcut code.
        QStringLiteral("CREATE TABLE IF NOT EXISTS keyboard(dm TEXT,fdm TEXT PRIMARY KEY,jc TEXT,py TEXT,"
                       "sfdm TEXT,stockId TEXT, stockPlateId TEXT, time TEXT, type TEXT)"),
        // When the user last picked the entry; NULL when never.
        QStringLiteral("ALTER TABLE keyboard ADD queryHistory TEXT "),
        QStringLiteral("CREATE TABLE IF NOT EXISTS keyboardVersion(version INTEGER)"),
        // Day bars by stock and date; a bar saved again for the same day replaces the old one.
        QStringLiteral("CREATE TABLE IF NOT EXISTS kLineDayData(bar REAL,cjje REAL,cjsl INTEGER,"
                       "date INTEGER,dea REAL,dif REAL,ema12 REAL,ema26 REAL,jrkp REAL,kdjd REAL,"
                       "kdjj REAL,kdjk REAL,m5 REAL,m10 REAL,m20 REAL,zdcj REAL,zgcj REAL,zjcj REAL,"
                       "zrsp REAL,fdm TEXT,jc TEXT,time TEXT,vm5 REAL,vm10 REAL,PRIMARY KEY(fdm,date))"),
    };
}

// keyboardVersion has no key, so each run adds a row instead of replacing the last: two runs leave
// two rows.
QString keyboardVersionInsert()
{
    return QStringLiteral("INSERT INTO keyboardVersion(version) VALUES(?)");
}

} // namespace TableDefinitions
