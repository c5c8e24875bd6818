#pragma once

// The pictures attached to one issue: a two-column grid of thumbnails captioned with their floor,
// twenty to a page, newest first; dragging to the bottom asks for older ones. The issue's host and
// guests (the speakers) have an add cell first: a picture from the library goes through the
// picture editor and is uploaded onto the issue's last floor. A tap shows the picture in the photo
// browser, from which a speaker can take it into the editor too.
//
// Input, read and removed when the screen loads: "issueId" and "isComment" ("1" for a speaker) of
// StockTalkDict.
#include "platform/ScrollView.h"
#include "talk/StockTalkBaseVC.h"
#include "talk/StockTalkRecords.h"
#include "text/QMXPaintController.h"
#include "toolkit/QMXPhotoBrowser.h"

#include <QImage>
#include <QList>
#include <QPointer>

class MWPhoto;
class QLabel;
class QPushButton;

class StockTalkPictureIndex : public StockTalkBaseVC, public ui::ScrollViewDelegate, public QMXPaintDelegate {
    Q_OBJECT
public:
    static inline const QString FailedText = QStringLiteral("查询信息失败");
    static inline const QString AllOverText = QStringLiteral("已是最新信息");
    static inline const QString UploadedText = QStringLiteral("上传图片成功");
    static inline const QString UploadRefusedFormat = QStringLiteral("上传图片失败,%1");
    static inline const QString UploadFailedText = QStringLiteral("上传图片失败");
    static inline const QString CaptionFormat = QStringLiteral("图%1");
    static inline const QString HintText = QStringLiteral("本期节目还没有图片");
    static inline const QString NewestTime = QStringLiteral("99999999999999");
    static constexpr int PageSize = 20;
    static constexpr int CellWidth = 140;
    static constexpr int CellHeight = 130;
    static constexpr int ImageTag = 100;
    static constexpr int CaptionTag = 101;
    static constexpr int ButtonTag = 102;
    static constexpr int AddCellTag = 200;

    StockTalkPictureIndex();
    ~StockTalkPictureIndex() override;

    void viewDidLoad() override;

    // Where grid cell k stands.
    static QPoint cellOrigin(int k) { return QPoint((k % 2) * 162 + 10, (k / 2) * 140 + 10); }

    void requestData(const QString &updateTime, const QString &attachId);
    void requestDataUpLoadPic(const QString &fileName);
    void showList(const QList<StockTalkAttachItem> &list);
    void showOtherPeopleList(const QList<StockTalkAttachItem> &list);
    void showAddButton();
    // A cell's button, by the cell's tag.
    void buttonPressed(int tag);
    void addPicButtonClicked();
    void leftButtonClicked();
    // The picker's answer: the unedited picture and the edited one (the desktop has no crop, so
    // they are the same picture) with the crop rectangle.
    void imagePickerDidFinish(const QImage &original, const QImage &edited, const QRect &crop);
    void editButtonPressed();
    void backButtonPressed();
    bool QMXPaintNeedSend(const QByteArray &jpeg) override;
    void scrollViewDidEndDragging(ui::ScrollView *scrollView, bool willDecelerate) override;

    // ---- state, for the tests ----
    QString issueId() const { return m_issueId; }
    bool bGuest() const { return m_bGuest; }
    bool bReqFinished() const { return m_bReqFinished; }
    bool bAllOver() const { return m_bAllOver; }
    const QList<StockTalkAttachItem> &tableData() const { return m_tableData; }
    QString theUpdateTime() const { return m_theUpdateTime; }
    QString theAttachId() const { return m_theAttachId; }
    ui::ScrollView *scrollView() const { return m_scrollView; }
    QLabel *tipLabel() const { return m_tipLabel; }
    QMXPhotoBrowser *browser() const { return m_browser; }
    QMXPaintController *paintController() const { return m_paintController; }
    // The grid cell of that tag (null when none).
    QWidget *cellWithTag(int tag) const;

private:
    void pageFinished(const QVariant &reply);
    void pageFailed();
    void uploadFinished(const QVariant &reply);
    void uploadFailed();
    void clearGrid();
    // Starts the pictures of the tiles within a screen of the shown part; the others wait until a
    // scroll brings them near.
    void loadVisiblePictures();
    QWidget *makePictureCell(int k, int tag, const StockTalkAttachItem &item);
    QWidget *makeAddCell(int k);
    void takeCursor();
    void presentEditor(const QImage &image, bool fill);
    void endEditor();

    QString m_issueId;
    bool m_bGuest = false;
    bool m_bReqFinished = true;
    bool m_bAllOver = false;
    QList<StockTalkAttachItem> m_tableData;
    QString m_theUpdateTime;
    QString m_theAttachId;
    ui::ScrollView *m_scrollView = nullptr;
    QLabel *m_tipLabel = nullptr;
    QPointer<QMXPhotoBrowser> m_browser;
    QPointer<QMXPaintController> m_paintController;
};
