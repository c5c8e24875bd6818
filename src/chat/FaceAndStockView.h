#pragma once

#include "platform/ScrollView.h"
#include "text/FaceTable.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QPushButton;
namespace ui {
class PageControl;
}

// What the panel tells the conversation screen. Both are optional.
struct FaceAndStockViewDelegate {
    // A face was tapped: its text, for the message at the cursor.
    std::function<void(const QString &faceText)> FSAddFaceToTextField;
    // A button of the picture pane was tapped: its tag (ButtonTag).
    std::function<void(int tag)> FSSelectStockPicture;
};

// The panel under the conversation's input bar, 216 points high: a paged grid of faces (18 a
// page, 3 rows of 6, in the order of their codes) and, behind the second tab, the buttons that
// send a picture: index and stock charts, the camera and the album. The panel only reports what
// was tapped; the screen acts on it. The camera button is hidden where the platform has no camera.
class FaceAndStockView : public QWidget, public ui::ScrollViewDelegate {
    Q_OBJECT
public:
    static constexpr int Height = 216;
    static constexpr int PageWidth = 320;
    static constexpr int GridHeight = 146;
    static constexpr int FacesPerPage = 18;
    static constexpr int TabHeight = 36;
    enum ButtonTag {
        IndexTimeTag = 1001,
        IndexKLineTag = 1002,
        StockTimeTag = 1003,
        StockKLineTag = 1004,
        CameraTag = 1005,
        AlbumTag = 1006,
    };
    static inline const QStringList ButtonTitles = {QStringLiteral("大盘分时"), QStringLiteral("大盘K线"),
                                                    QStringLiteral("个股分时"), QStringLiteral("个股K线"),
                                                    QStringLiteral("拍照"),     QStringLiteral("相册")};
    static inline const QString TabTitleFaces = QStringLiteral("表情");
    static inline const QString TabTitlePictures = QStringLiteral("图片");

    explicit FaceAndStockView(QWidget *parent = nullptr);
    ~FaceAndStockView() override;

    void setFsDelegate(FaceAndStockViewDelegate delegate) { m_delegate = std::move(delegate); }

    // Builds the face grid from a face table (the shared one by default).
    void setTheFaceView();
    void setTheFaceView(const FaceTable &table);
    // The faces tab on its first page.
    void showFace();

    // ---- the actions of the panel's buttons (also the tests' way in) ----
    void faceBtnPressed();
    void stockBtnPressed();
    void faceSelected(int code);
    void selectStockPicture(int tag);
    void facePageControlValueChanged(int page);

    // Where face i of the grid goes (content coordinates of the grid).
    static QRect faceFrame(int index);

    // ---- state ----
    QStringList faceAry() const { return m_faceAry; }
    qulonglong pageCount() const { return m_pageCount; }
    QWidget *faceView() const { return m_faceView; }
    QWidget *buttonPane() const { return m_buttonPane; }
    ui::ScrollView *faceScrollView() const { return m_faceScrollView; }
    ui::PageControl *facePageControl() const { return m_pageControl; }
    QPushButton *faceBtn() const { return m_faceBtn; }
    QPushButton *stockBtn() const { return m_stockBtn; }
    QList<QPushButton *> faceButtons() const { return m_faceButtons; }
    QPushButton *paneButton(int tag) const;

    void scrollViewDidScroll(ui::ScrollView *scrollView) override;

private:
    void buildButtonPane();
    void styleTabs(bool facesShown);

    FaceAndStockViewDelegate m_delegate;
    QHash<QString, QString> m_faceDict; // face text -> code
    QStringList m_faceAry;
    qulonglong m_pageCount = 0;
    QWidget *m_faceView = nullptr;
    QWidget *m_buttonPane = nullptr;
    ui::ScrollView *m_faceScrollView = nullptr;
    ui::PageControl *m_pageControl = nullptr;
    QPushButton *m_faceBtn = nullptr;
    QPushButton *m_stockBtn = nullptr;
    QList<QPushButton *> m_faceButtons;
    QList<QPushButton *> m_paneButtons;
};
