// The quiz's co-player picker: the contacts tab filled from an address book of 2,000 mobile
// numbers: a record per number with the pinyin key of its name, the sort, the 27 sections and the
// list reloaded at the screen's size (320 x 568). Target: 20 ms or less.
#include "quiz/RuzevodovirFriendSelector.h"

#include <QCoreApplication>
#include <QHash>

#include <benchmark/benchmark.h>

namespace {

// Names of two to four ideographs and some Latin ones, spread over the letters.
QString nameOf(int i)
{
    static const QString syllables = QStringLiteral("江南价投短线小鹿老周看盘量化阿杰新手白王李张赵钱孙吴郑冯陈");
    if (i % 7 == 0)
        return QStringLiteral("Trader%1").arg(i);
    QString name;
    for (int k = 0; k < 2 + i % 3; ++k)
        name += syllables.at((i * 7 + k * 13) % syllables.size());
    return name;
}

class AddressBook : public WeiboFriendCheck {
public:
    explicit AddressBook(int n)
    {
        for (int i = 0; i < n; ++i)
            m_numbers.insert(QString::number(13800000000LL + i * 37), nameOf(i));
    }
    void sinaLoginPressed() override {}
    void loadWeiboFriendHttp() override {}
    std::optional<QHash<QString, QString>> allPhoneNumber() const override { return m_numbers; }

private:
    QHash<QString, QString> m_numbers;
};

void BM_QuizPickerContacts2000(benchmark::State &state)
{
    RuzevodovirFriendSelector picker;
    picker.setWeiboFriend(std::make_unique<AddressBook>(2000));
    picker.resize(320, 568);
    picker.show();
    picker.changeFriendIndexButton(RuzevodovirFriendSelector::ContactsTab);
    QCoreApplication::processEvents();
    if (picker.contactsList().size() != 2000) {
        state.SkipWithError("the contacts did not fill");
        return;
    }
    for (auto _ : state) {
        picker.getAllPhoneNumber();
        QCoreApplication::processEvents();
    }
}

} // namespace

BENCHMARK(BM_QuizPickerContacts2000)->Unit(benchmark::kMillisecond);
