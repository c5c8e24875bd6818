/*
 * Builds the profile tab from labels inside a scroll view and places them again after each change
 * of their texts. The reply to the profile request goes through the parser into showProfile, which
 * fills the labels; showAuthenticationData can add its box before or after that. Both end in
 * relayout, which collects the current texts, has FriendHomeDataLayout turn them into rectangles
 * and applies these. The delegate is optional and hears of the start and end of a request and of a
 * click on the delete button.
 */
#include "friends/FriendHomeDataView.h"

#include "account/RAJudgement.h"
#include "chat/ChatJonsParser.h"
#include "core/QMXScrollView.h"
#include "friends/CappedPictureView.h"
#include "friends/FriendHomeTexts.h"
#include "friends/FriendsPalette.h"
#include "friends/TagSelectViewDelegate.h"
#include "net/NetWorkManage.h"
#include "net/QMXHttpError.h"
#include "platform/Fonts.h"
#include "platform/LineBreaks.h"
#include "platform/Palette.h"

#include <QLabel>
#include <QPushButton>

namespace {

constexpr int kLeftCap = 160;
constexpr int kTopCap = 25;

QString plain(const QString &text)
{
    // A text that holds "null" is one the server never had.
    return RAJudgement::isContainNull(text) ? QString() : text;
}

QLabel *valueLabel(QWidget *parent)
{
    // Plain text shows any markup in a profile as it was typed, where a QLabel would otherwise
    // detect and render it. The font size must stay the one the layout measures with, or the
    // wrapped lines no longer fit their rectangles.
    auto *label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setFont(ui::systemFont(FriendHomeDataLayout::FontSize));
    ui::setTextColor(label, friends::colors::profileText);
    return label;
}

} // namespace

FriendHomeDataView::FriendHomeDataView(const QRect &frame, QWidget *parent) : QMXBaseView(frame, parent)
{
    setObjectName(QStringLiteral("FriendHomeDataView"));
    m_scroll = new QMXScrollView(QRect(0, 0, frame.width(), frame.height()), this);
    m_scroll->setObjectName(QStringLiteral("dataScrollView"));
    m_scroll->setBackgroundColor(friends::colors::profileBackground);
    m_scroll->setAlwaysBounceVertical(true);
    QWidget *content = m_scroll->contentView();

    m_descRow = new QWidget(content);
    new CappedPictureView(BarPicture, kLeftCap, kTopCap, m_descRow);
    m_descLabel = valueLabel(m_descRow);
    m_descLabel->setObjectName(QStringLiteral("lbDescInfo"));

    m_block = new QWidget(content);
    m_block->setObjectName(QStringLiteral("baseInfoView"));
    const QStringList captions{QStringLiteral("生日"), QStringLiteral("地区"), QStringLiteral("职业"),
                               QStringLiteral("股龄"), QStringLiteral("风格")};
    for (const QString &caption : captions) {
        QLabel *label = nullptr;
        m_rows.append(makeRow(caption, &label));
        m_rowLabels.append(label);
    }
    // The first layout runs on empty texts, and it reads the description label and the five row
    // labels, so all of them must exist by now.
    relayout();
}

QWidget *FriendHomeDataView::makeRow(const QString &caption, QLabel **label)
{
    // The row's parent is the block, because the layout gives row positions relative to it. The
    // caption ends at x 95, which leaves 10 before the value at 105; the value label itself gets
    // its rectangle only in relayout.
    auto *row = new QWidget(m_block);
    new CappedPictureView(BarPicture, kLeftCap, kTopCap, row);
    auto *title = new QLabel(caption, row);
    title->setFont(ui::systemFont(FriendHomeDataLayout::FontSize));
    ui::setTextColor(title, friends::colors::profileCaption);
    title->setGeometry(15, 10, 80, 21);
    *label = valueLabel(row);
    return row;
}

void FriendHomeDataView::reqFriendDetailData(const QString &userId)
{
    if (!m_bReqData)
        return;
    // Cleared before sending, so a second call while the request is under way does nothing. It
    // stays false after a reply, and only failed() sets it again.
    m_bReqData = false;
    if (m_delegate)
        m_delegate->showReqHUD();
    const QPointer<QMXHttpRequest> sent = NetWorkManage::shareSingleNetWork()->getMyUserInfo(
        this, userId, [this](const QVariant &reply) { finished(reply); }, [this](const QMXHttpError &) { failed(); });
    // A null request counts as a failure, so the HUD shown just above is taken down and the next
    // call may ask again.
    if (!sent)
        failed();
}

void FriendHomeDataView::finished(const QVariant &reply)
{
    if (m_delegate)
        m_delegate->hideReqHUD();
    if (reply.isValid() && !reply.isNull())
        showProfile(ChatJonsParser().parserFriendDetail(reply));
}

void FriendHomeDataView::failed()
{
    if (m_delegate) {
        m_delegate->hideReqHUD();
        m_delegate->showMessageToast(FailedText);
    }
    m_bReqData = true;
}

void FriendHomeDataView::showAuthenticationData(const QString &text)
{
    m_verified = true;
    m_vipDes = text;
    // The box is built on the first call; later calls keep it and replace only the text. The
    // layout measures m_vipDes, the text as given, with wrapping at any character, so the label
    // needs the breakable form to wrap at the same places.
    if (!m_authBox) {
        m_authBox = new QWidget(m_scroll->contentView());
        m_authBox->setObjectName(QStringLiteral("FriendHomeAuthenticationDataView"));
        new CappedPictureView(BarPicture, kLeftCap, kTopCap, m_authBox);
        auto *title = new QLabel(QStringLiteral("认证信息"), m_authBox);
        title->setFont(ui::systemFont(FriendHomeDataLayout::FontSize));
        ui::setTextColor(title, friends::colors::verified);
        title->setGeometry(15, 10, 85, 21);
        m_authLabel = new QLabel(m_authBox);
        m_authLabel->setObjectName(QStringLiteral("lbAuthenticationInfo"));
        m_authLabel->setTextFormat(Qt::PlainText);
        m_authLabel->setFont(ui::systemFont(FriendHomeDataLayout::FontSize));
        ui::setTextColor(m_authLabel, friends::colors::profileText);
        m_authLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_authLabel->setWordWrap(true);
    }
    // Wrapped at any character, as the box measures it.
    m_authLabel->setText(ui::breakableAnywhere(text));
    relayout();
}

void FriendHomeDataView::showProfile(const FriendDetailItem &profile)
{
    m_friendDetailData = profile;
    m_descLabel->setText(plain(profile.selfDescription));
    // Purview and friendship decide over birthday, address and profession only; stock age and
    // style are filled in either case. The friend flag is read here, so setBIsFriend has to come
    // before this call.
    const bool visible = friendhome::showsPrivateRows(profile.purview, m_bIsFriend);
    const QStringList texts{visible ? plain(profile.birthday) : friendhome::SecretText,
                            visible ? plain(profile.address) : friendhome::SecretText,
                            visible ? plain(profile.profession) : friendhome::SecretText,
                            friendhome::stockAgeText(profile.stockAge),
                            friendhome::investmentStyleText(profile.investmentStyle)};
    for (int i = 0; i < m_rowLabels.size(); ++i)
        m_rowLabels.at(i)->setText(texts.value(i));
    // Made once, at the first profile shown for a friend; showing another profile reuses it and
    // does not connect the click a second time.
    if (m_bIsFriend && !m_deleteButton) {
        m_deleteButton = new QPushButton(DeleteTitle, m_scroll->contentView());
        m_deleteButton->setObjectName(QStringLiteral("deleteFriendButton"));
        m_deleteButton->setFont(ui::systemFont(17));
        new CappedPictureView(BarPicture, kLeftCap, kTopCap, m_deleteButton);
        m_deleteButton->setStyleSheet(QStringLiteral("QPushButton{border:none;background:transparent;color:%1;}")
                                          .arg(ui::colors::css(friends::colors::deleteFriendText)));
        // The delegate is looked up at the click, so one set after the button was made is used
        // too. The view only reports the click and leaves the deletion to the delegate.
        connect(m_deleteButton, &QPushButton::clicked, this, [this] {
            if (m_delegate)
                m_delegate->deleteFriendButtonPressedCallBack();
        });
    }
    relayout();
}

QStringList FriendHomeDataView::shownTexts() const
{
    QStringList texts{m_descLabel->text()};
    for (const QLabel *label : m_rowLabels)
        texts << label->text();
    return texts;
}

void FriendHomeDataView::relayout()
{
    FriendHomeDataLayout::Input in;
    in.width = width();
    in.visibleHeight = height();
    in.verified = m_verified;
    in.vipDes = m_vipDes;
    // Heights follow the text on show: a birthday kept private is measured as the secret text, not
    // as the date. Labels must therefore be filled before relayout is called.
    in.description = m_descLabel->text();
    for (const QLabel *label : m_rowLabels)
        in.rows << label->text();
    // The button's presence decides, not m_bIsFriend, so changing the flag alone moves nothing
    // until a profile is shown.
    in.isFriend = m_deleteButton != nullptr;
    m_layout = FriendHomeDataLayout::compute(in, &FriendHomeDataLayout::measure);
    const auto place = [](QWidget *w, const QRectF &r) {
        // The picture is a child of the row, so it starts at 0,0 and not at the row's own
        // position.
        w->setGeometry(r.toRect());
        // The stretched background fills its row.
        for (auto *picture : w->findChildren<CappedPictureView *>(Qt::FindDirectChildrenOnly))
            picture->setGeometry(0, 0, int(r.width()), int(r.height()));
    };
    if (m_authBox) {
        place(m_authBox, m_layout.authenticationBox);
        m_authLabel->setGeometry(m_layout.authenticationLabel.toRect());
    }
    place(m_descRow, m_layout.descriptionRow);
    m_descLabel->setGeometry(m_layout.descriptionLabel.toRect());
    m_block->setGeometry(m_layout.block.toRect());
    for (int i = 0; i < m_rows.size(); ++i) {
        place(m_rows.at(i), m_layout.rows.value(i));
        m_rowLabels.at(i)->setGeometry(m_layout.rowLabels.value(i).toRect());
    }
    if (m_deleteButton) {
        place(m_deleteButton, m_layout.deleteButton);
        m_deleteButton->findChild<CappedPictureView *>()->lower();
    }
    m_scroll->setContentSize(QSizeF(width(), m_layout.contentHeight));
}
