// 1,000 upserts into the user cache table in one transaction: the batch a long friend list or a
// page of community posts writes. Target: 20 ms or less.
#include "core/QMXDatabase.h"
#include "core/SqlQuery.h"
#include "core/UserInfoSQL.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QList<UserInfo> makeUsers(int count, int generation)
{
    QList<UserInfo> users;
    users.reserve(count);
    for (int i = 0; i < count; ++i) {
        UserInfo u = UserInfo::create(QString::number(100000 + i), QStringLiteral("用户%1-%2").arg(i).arg(generation),
                                      (i + generation) % 10,
                                      QStringLiteral("http://example.invalid/head/%1.png").arg(i));
        // Every third record has no name, so the stored one must be kept.
        if (i % 3 == 0)
            u.name.clear();
        users.append(u);
    }
    return users;
}

// state.range(0): 0 = every record is new, 1 = every record is already stored.
void BM_UserInfoUpsert1000(benchmark::State &state)
{
    QTemporaryDir dir;
    QMXDatabase::resetShared();
    QMXDatabase::setDirectory(dir.path());
    if (!QMXDatabase::shareDatabase().isOpen()) {
        state.SkipWithError("cannot open the database");
        return;
    }
    const bool update = state.range(0) == 1;
    int generation = 0;
    const QList<UserInfo> first = makeUsers(1000, 0);
    UserInfoSQL::insertOrUpdateUserInfoWithUserInfoArray(first);
    for (auto _ : state) {
        state.PauseTiming();
        if (!update)
            SqlQuery::execute(QStringLiteral("delete from user_info"));
        const QList<UserInfo> users = makeUsers(1000, ++generation);
        state.ResumeTiming();
        if (!UserInfoSQL::insertOrUpdateUserInfoWithUserInfoArray(users))
            state.SkipWithError("an upsert failed");
    }
    state.SetItemsProcessed(state.iterations() * 1000);
    QMXDatabase::resetShared();
    QMXDatabase::setDirectory(QString());
}

} // namespace

BENCHMARK(BM_UserInfoUpsert1000)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
