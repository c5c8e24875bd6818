#pragma once

#include "platform/IndexPath.h"
#include "platform/TableView.h"
#include "toolkit/NameSections.h"

#include <QList>
#include <QString>
#include <QStringList>

// The people of a table in the 27 letter sections of NameSections, and the table answers every
// such list gives alike: a non-empty section is titled with its letter and has the table's
// standard header height, an empty one neither; the side index is the search glyph and then the
// letters of the non-empty sections. `T` carries its sort key in `pinYin`.
//
//     m_list.setItems(users);               // sorted by key, then cut into sections
//     int rows = m_list.rows(section);
//     const KnowUser *u = m_list.at(indexPath);
template <class T>
class LetterSectionList {
public:
    // Sorts the items by their key (stably) and refills the sections.
    void setItems(QList<T> items)
    {
        NameSections::sort(items, [](const T &t) { return t.pinYin; });
        m_items = std::move(items);
        m_sections = NameSections::split(m_items, [](const T &t) { return t.pinYin; });
    }
    // Takes items already sorted and cut (made off the main thread).
    void setSorted(QList<T> items, QList<QList<T>> sections)
    {
        m_items = std::move(items);
        m_sections = std::move(sections);
        m_sections.resize(NameSections::Count);
    }
    void clear() { setItems({}); }

    const QList<T> &items() const { return m_items; }
    const QList<QList<T>> &sections() const { return m_sections; }
    bool isEmpty() const { return m_items.isEmpty(); }

    int rows(int section) const
    {
        return section >= 0 && section < m_sections.size() ? int(m_sections.at(section).size()) : 0;
    }
    const T *at(const ui::IndexPath &indexPath) const
    {
        if (indexPath.row < 0 || indexPath.row >= rows(indexPath.section))
            return nullptr;
        return &m_sections.at(indexPath.section).at(indexPath.row);
    }

    QString title(int section) const { return rows(section) > 0 ? NameSections::Letters.mid(section, 1) : QString(); }
    qreal headerHeight(ui::TableView *tableView, int section) const
    {
        return rows(section) > 0 ? tableView->sectionHeaderHeight() : 0;
    }
    QStringList indexTitles() const
    {
        QList<qsizetype> sizes;
        for (int i = 0; i < NameSections::Count; ++i)
            sizes.append(rows(i));
        return NameSections::indexTitles(sizes);
    }
    static int sectionForIndexTitle(const QString &title) { return NameSections::sectionForIndexTitle(title, 0); }

private:
    QList<T> m_items;
    QList<QList<T>> m_sections = QList<QList<T>>(NameSections::Count);
};

// The table answers of a list of people in letter sections, for a class that is the table's data
// source and delegate: 27 sections, their titles and header heights, the side index.
template <class T>
class LetterSectionTableSource : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    int numberOfSections(ui::TableView *) override { return NameSections::Count; }
    int numberOfRowsInSection(ui::TableView *, int section) override { return m_list.rows(section); }
    QString titleForHeaderInSection(ui::TableView *, int section) override { return m_list.title(section); }
    QStringList sectionIndexTitles(ui::TableView *) override { return m_list.indexTitles(); }
    int sectionForSectionIndexTitle(ui::TableView *, const QString &title, int) override
    {
        return LetterSectionList<T>::sectionForIndexTitle(title);
    }
    qreal heightForHeaderInSection(ui::TableView *tableView, int section) override
    {
        return m_list.headerHeight(tableView, section);
    }

protected:
    LetterSectionList<T> m_list;
};
