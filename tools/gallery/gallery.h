#pragma once
// One picture of the toolkit's controls, section by section: a section is a heading and rows,
// a row a label and cells, a cell a control as it paints in one state, with a caption under it.

#include <QImage>
#include <QPixmap>
#include <QString>

#include <vector>

class QWidget;

class Gallery {
public:
    void Section(const QString& title, const QString& note = {});
    void Row(const QString& label);
    void Cell(const QString& caption, const QPixmap& picture);
    QImage Render() const;

private:
    struct CellData {
        QString caption;
        QPixmap picture;
    };
    struct RowData {
        QString label;
        std::vector<CellData> cells;
    };
    struct SectionData {
        QString title;
        QString note;
        std::vector<RowData> rows;
    };
    std::vector<SectionData> sections_;
};

// The widget as it paints now, in a window of its own that is active, so focus shows.
QPixmap Grab(QWidget& widget);

// The sections, in the order they appear.
void AddButtonSection(Gallery& gallery);
void AddCaptionSection(Gallery& gallery);
void AddPanelSection(Gallery& gallery);
void AddDialogSection(Gallery& gallery);
void AddListSection(Gallery& gallery);
