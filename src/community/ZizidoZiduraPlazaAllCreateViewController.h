#pragma once

#include "core/QMXBaseViewController.h"

class QLabel;
class ZizidoZiduraMainMyView;
class ZizidoZiduraMainTopicBaseView;

// The posts of one user, full-screen: the user comes under "ZizidoZiduraPlazaUserId" (removed once
// read); the list loads once, on the first appearance, and the title becomes "%@的贴子" when the
// list knows the user's name. Only the list on screen follows status-bar taps.
class ZizidoZiduraPlazaAllCreateViewController : public QMXBaseViewController {
    Q_OBJECT
public:
    explicit ZizidoZiduraPlazaAllCreateViewController(QWidget *parent = nullptr);
    ~ZizidoZiduraPlazaAllCreateViewController() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    ZizidoZiduraMainMyView *myView() const { return m_myView; }
    QString userId() const { return m_userId; }
    QLabel *lbTitle() const { return m_lbTitle; }

public slots:
    // "%@的贴子" with the name; an empty name changes nothing.
    void showUserName(const QString &name);

private:
    ZizidoZiduraMainMyView *m_myView = nullptr;
    QLabel *m_lbTitle = nullptr;
    QString m_userId;
    bool m_appeared = false;
};

// The posts of one topic, full-screen, titled with the topic as it came under
// "ZizidoZiduraPlazaSearchTopicText" (removed once read); loads on its first appearance.
class ZizidoZiduraSearchTopicVC : public QMXBaseViewController {
    Q_OBJECT
public:
    explicit ZizidoZiduraSearchTopicVC(QWidget *parent = nullptr);
    ~ZizidoZiduraSearchTopicVC() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    ZizidoZiduraMainTopicBaseView *topicView() const { return m_topicView; }
    QString topicName() const { return m_topicName; }
    QLabel *lbTitle() const { return m_lbTitle; }

private:
    ZizidoZiduraMainTopicBaseView *m_topicView = nullptr;
    QLabel *m_lbTitle = nullptr;
    QString m_topicName;
    bool m_appeared = false;
};
