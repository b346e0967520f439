#pragma once
// The preselected message window (view 6): one multi-line text field with the message that the
// station shown in the call information window carries, written there by that window.

#include "common/paneviews.h"

#include <QString>
#include <QWidget>

class CWndRegistry;
class QPlainTextEdit;

class CPreselectView : public QWidget, public IStationDetailText, public IPaneView {
    Q_OBJECT
public:
    static constexpr int kEditId = 101004;
    static constexpr int kMargin = 7;

    // Registers itself as view 6 of `registry` while it exists.
    explicit CPreselectView(CWndRegistry& registry, QWidget* parent = nullptr);
    ~CPreselectView() override;

    void ShowStationDetailText(const QString& text) override;
    QString Text() const;
    // Places the text field with a 7-pixel margin on every side.
    void ResizeChild(int width, int height);
    void LayoutPane(int width, int height, int stationFlag) override;

    QPlainTextEdit* Edit() const { return edit_; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    CWndRegistry& registry_;
    QPlainTextEdit* edit_;
};
