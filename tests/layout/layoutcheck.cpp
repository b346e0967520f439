#include "layoutcheck.h"

#include "common/langtable.h"
#include "ui/captionbar.h"
#include "ui/skinbutton.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTabBar>
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>

namespace layoutcheck {

namespace {

// The dialog frame's title band: its picture is this high, and what lies wholly inside it
// (the close button) is reached by Escape, not by Tab.
constexpr int kBandHeight = 26;
constexpr uint32_t kBandColour = 0x94A8AD; // 0x00BBGGRR

QRect InWindow(const QWidget& w, const QWidget& window) {
    return QRect(w.mapTo(&window, QPoint(0, 0)), w.size());
}

bool IsControl(const QWidget& w) {
    for (const char* kind : {"QAbstractButton", "QAbstractScrollArea", "QAbstractSpinBox",
                             "QComboBox", "QLineEdit", "QLabel", "QCalendarWidget", "QProgressBar",
                             "QAbstractSlider", "QTabBar", "QKeySequenceEdit"})
        if (w.inherits(kind))
            return true;
    // A bare frame is a box drawn around controls, as a group box is.
    if (qstrcmp(w.metaObject()->className(), "QFrame") == 0)
        return false;
    if (w.inherits("QGroupBox") || w.inherits("QStackedWidget") || w.inherits("QTabWidget") ||
        w.inherits("QSplitter") || w.inherits("QDialogButtonBox"))
        return false;
    // A widget of its own with visible children is a panel of controls; without, it paints
    // itself.
    for (const QWidget* child : w.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow() && child->isVisible())
            return false;
    return true;
}

void CollectControls(QWidget& parent, std::vector<QWidget*>& controls,
                     std::vector<QWidget*>& panels) {
    for (QWidget* child : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // What has no room at all (a pane folded to nothing) cannot be seen.
        if (child->isWindow() || !child->isVisible() || child->width() <= 0 || child->height() <= 0)
            continue;
        if (IsControl(*child)) {
            controls.push_back(child);
        } else {
            panels.push_back(child);
            CollectControls(*child, controls, panels);
        }
    }
}

// The text as shown: a single "&" marks a mnemonic, "&&" shows one.
QString Shown(QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QChar('&'));
    text.replace(QChar('\x01'), QChar('&'));
    return text;
}

QString TextOf(const QWidget& w) {
    if (auto* label = qobject_cast<const QLabel*>(&w))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(&w))
        return button->text();
    if (auto* group = qobject_cast<const QGroupBox*>(&w))
        return group->title();
    return {};
}

// Whether a line of `text`, set in a box `height` pixels high as `align` says (top, bottom or
// centred line box), loses ink at the box's top or bottom edge.
bool InkCut(const QFontMetrics& fm, const QString& text, int height, Qt::Alignment align) {
    const int lineTop = align & Qt::AlignTop      ? 0
                        : align & Qt::AlignBottom ? height - fm.height()
                                                  : (height - fm.height()) / 2;
    const QRect ink = fm.tightBoundingRect(text).translated(0, lineTop + fm.ascent());
    return ink.top() < 0 || ink.bottom() >= height;
}

QString TooSmall(QSize need, QSize has, const QString& how = {}) {
    return QStringLiteral("its text needs %1 x %2 pixels, it has %3 x %4%5")
        .arg(need.width())
        .arg(need.height())
        .arg(has.width())
        .arg(has.height())
        .arg(how);
}

// What is wrong with how a one-line text fits a box: wider than `room`, or its ink cut by the
// box's edges.
QString LineFit(const QFontMetrics& fm, const QString& text, QSize room, Qt::Alignment align,
                int extraWidth = 0) {
    const QSize need(fm.horizontalAdvance(text) + extraWidth, fm.height());
    if (need.width() > room.width() || InkCut(fm, text, room.height(), align))
        return TooSmall(need, room, QStringLiteral(" (one line)"));
    return {};
}

// What is wrong with how a control's text fits it; empty when it fits.
QString TextFit(const QWidget& w) {
    const QString text = Shown(TextOf(w));
    if (text.trimmed().isEmpty())
        return {};
    const QFontMetrics fm = w.fontMetrics();
    if (auto* label = qobject_cast<const QLabel*>(&w)) {
        if (!label->pixmap().isNull())
            return {};
        const QRect room = label->contentsRect().adjusted(label->margin(), label->margin(),
                                                          -label->margin(), -label->margin());
        if (label->wordWrap()) {
            int longestWord = 0;
            for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+"))))
                longestWord = std::max(longestWord, fm.horizontalAdvance(word));
            const QSize need(longestWord, label->heightForWidth(label->width()));
            if (need.width() > room.width() || need.height() > label->height())
                return TooSmall(need, label->size(), QStringLiteral(" (wrapped)"));
            return {};
        }
        if (text.contains(QChar('\n')) || label->textFormat() == Qt::RichText ||
            (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text))) {
            const QSize need = label->sizeHint();
            if (need.width() > label->width() || need.height() > label->height())
                return TooSmall(need, label->size());
            return {};
        }
        return LineFit(fm, text, room.size(), label->alignment());
    }
    if (auto* skin = qobject_cast<const CSkinButton*>(&w)) {
        // The caption is drawn inside the 2-pixel edge, beside its picture, centred.
        const QRect place = skin->CaptionRect().adjusted(2, 2, -2, -2);
        return LineFit(fm, text, place.size(), Qt::AlignVCenter);
    }
    if (qobject_cast<const QRadioButton*>(&w) || qobject_cast<const QCheckBox*>(&w)) {
        // The mark, the gap and the text, centred on the line.
        const int extra = w.sizeHint().width() - fm.horizontalAdvance(text);
        return LineFit(fm, text, w.size(), Qt::AlignVCenter, extra);
    }
    if (qobject_cast<const QAbstractButton*>(&w))
        return LineFit(fm, text, w.size(), Qt::AlignVCenter, 8);
    if (auto* group = qobject_cast<const QGroupBox*>(&w)) {
        const int need = fm.horizontalAdvance(text) + 16;
        if (need > group->width())
            return TooSmall({need, fm.height()}, group->size());
    }
    return {};
}

// A label's text against the field it names, beside it on its right: their middles agree.
QString LabelBesideField(const QWidget& w, const QWidget& window,
                         const std::vector<QWidget*>& controls) {
    auto* label = qobject_cast<const QLabel*>(&w);
    if (!label || label->wordWrap() || label->text().isEmpty() || !label->pixmap().isNull())
        return {};
    const QRect l = InWindow(w, window);
    for (const QWidget* c : controls) {
        if (!qobject_cast<const QLineEdit*>(c) && !qobject_cast<const QComboBox*>(c) &&
            !qobject_cast<const QAbstractSpinBox*>(c))
            continue;
        const QRect f = InWindow(*c, window);
        const int gap = f.left() - l.right();
        if (gap < -2 || gap > 24 || f.bottom() < l.top() || f.top() > l.bottom())
            continue;
        const QFontMetrics fm = label->fontMetrics();
        const Qt::Alignment a = label->alignment();
        const QRect room = label->contentsRect().translated(l.topLeft());
        const int textMiddle = a & Qt::AlignTop      ? room.top() + fm.height() / 2
                               : a & Qt::AlignBottom ? room.bottom() - fm.height() / 2
                                                     : room.center().y();
        const int off = textMiddle - f.center().y();
        if (std::abs(off) > 3)
            return QStringLiteral("sits %1 pixels %2 its field %3")
                .arg(std::abs(off))
                .arg(off > 0 ? QStringLiteral("below") : QStringLiteral("above"))
                .arg(ControlName(*c));
    }
    return {};
}

// Rows of a list as high as their text at least.
QString RowsFit(const QWidget& w) {
    auto* view = qobject_cast<const QAbstractItemView*>(&w);
    if (!view || !view->model() || view->model()->rowCount() == 0)
        return {};
    const int row = view->visualRect(view->model()->index(0, 0)).height();
    const int need = view->fontMetrics().height();
    if (row > 0 && row < need)
        return QStringLiteral("its rows are %1 pixels high, their text needs %2")
            .arg(row)
            .arg(need);
    return {};
}

// Every column heading of a list whole in its column: its text, the header's margins on both
// sides and, on the sorted column, the sort mark.
QString HeadingsFit(const QWidget& w) {
    const QHeaderView* header = nullptr;
    if (auto* tree = qobject_cast<const QTreeView*>(&w))
        header = tree->isHeaderHidden() ? nullptr : tree->header();
    else if (auto* table = qobject_cast<const QTableView*>(&w))
        header = table->horizontalHeader();
    if (!header || !header->isVisible() || !header->model())
        return {};
    const QFontMetrics fm = header->fontMetrics();
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const int mark = header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header);
    QStringList cut;
    for (int section = 0; section < header->count(); ++section) {
        const int width = header->sectionSize(section);
        if (header->isSectionHidden(section) || width <= 0)
            continue;
        const QString text =
            header->model()->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
        if (text.trimmed().isEmpty())
            continue;
        const bool sorted =
            header->isSortIndicatorShown() && header->sortIndicatorSection() == section;
        const int need = fm.horizontalAdvance(text) + 2 * margin + (sorted ? mark + margin : 0);
        if (need > width)
            cut << QStringLiteral("\"%1\" needs %2 pixels, has %3").arg(text).arg(need).arg(width);
    }
    if (cut.isEmpty())
        return {};
    return QStringLiteral("its column headings are cut: %1").arg(cut.join(QStringLiteral("; ")));
}

bool IsField(const QWidget& w) {
    if (!w.isEnabled() || !(w.focusPolicy() & Qt::TabFocus))
        return false;
    if (auto* edit = qobject_cast<const QLineEdit*>(&w))
        return !edit->isReadOnly();
    if (auto* spin = qobject_cast<const QAbstractSpinBox*>(&w))
        return !spin->isReadOnly();
    if (auto* combo = qobject_cast<const QComboBox*>(&w))
        return combo->isEditable();
    if (auto* plain = qobject_cast<const QPlainTextEdit*>(&w))
        return !plain->isReadOnly();
    if (auto* rich = qobject_cast<const QTextEdit*>(&w))
        return !rich->isReadOnly();
    return false;
}

// The controls in reading order: a group box or panel is read whole where it stands; inside
// one, the controls and boxes are read by cuts (see Cut).
class ReadingOrder {
public:
    ReadingOrder(const QWidget& window, const std::vector<QWidget*>& controls,
                 const std::vector<QWidget*>& panels) {
        for (QWidget* panel : panels)
            nodes_.push_back({InWindow(*panel, window), nullptr, -1});
        for (QGroupBox* box : window.findChildren<QGroupBox*>())
            if (box->isVisible() && !box->isWindow() &&
                std::find(panels.begin(), panels.end(), box) == panels.end())
                nodes_.push_back({InWindow(*box, window), nullptr, -1});
        const size_t blocks = nodes_.size();
        for (QWidget* c : controls)
            nodes_.push_back({InWindow(*c, window), c, -1});
        for (size_t i = 0; i < nodes_.size(); ++i)
            nodes_[i].parent = Enclosing(i, blocks);
        std::vector<const QWidget*> order;
        Read(-1, order);
        order_ = std::move(order);
    }
    const std::vector<const QWidget*>& Order() const { return order_; }

private:
    struct Node {
        QRect rect;
        const QWidget* control; // null for a block
        int parent;
    };

    // The smallest block that holds node i (a control by its centre, a block whole).
    int Enclosing(size_t i, size_t blocks) const {
        const Node& n = nodes_[i];
        int best = -1;
        qint64 bestArea = 0;
        for (size_t b = 0; b < blocks; ++b) {
            if (b == i)
                continue;
            const QRect& r = nodes_[b].rect;
            const qint64 area = qint64(r.width()) * r.height();
            const bool holds =
                n.control ? r.contains(n.rect.center())
                          : r.contains(n.rect) && area > qint64(n.rect.width()) * n.rect.height();
            // Two blocks of one rectangle: the earlier holds the later.
            const bool same = !n.control && r == n.rect && b < i;
            if ((holds || same) && (best < 0 || area < bestArea)) {
                best = int(b);
                bestArea = area;
            }
        }
        return best;
    }

    void Read(int parent, std::vector<const QWidget*>& order) const {
        std::vector<int> items;
        for (size_t i = 0; i < nodes_.size(); ++i)
            if (nodes_[i].parent == parent)
                items.push_back(int(i));
        Cut(items, order);
    }

    // The items parted by every line across them that crosses none of them, in order: rows
    // (lines across) or columns (lines down).
    std::vector<std::vector<int>> Parts(std::vector<int> items, bool columns) const {
        auto start = [&](int i) {
            return columns ? nodes_[i].rect.left() : nodes_[i].rect.top();
        };
        auto end = [&](int i) {
            return columns ? nodes_[i].rect.right() : nodes_[i].rect.bottom();
        };
        std::sort(items.begin(), items.end(), [&](int a, int b) { return start(a) < start(b); });
        std::vector<std::vector<int>> parts;
        int reach = 0;
        for (int i : items) {
            if (parts.empty() || start(i) > reach)
                parts.emplace_back();
            parts.back().push_back(i);
            reach = parts.back().size() == 1 ? end(i) : std::max(reach, end(i));
        }
        return parts;
    }

    // Reading order by cuts: the items are parted into rows or into columns, whichever parts
    // them more (a table of lines reads line by line, a dialog of columns with a gutter
    // between them column by column; rows on a tie), and each part is read the same way.
    void Cut(std::vector<int> items, std::vector<const QWidget*>& order) const {
        if (items.size() > 1) {
            std::vector<std::vector<int>> columns = Parts(items, true);
            std::vector<std::vector<int>> rows = Parts(items, false);
            std::vector<std::vector<int>>& parts = columns.size() > rows.size() ? columns : rows;
            if (parts.size() > 1) {
                for (std::vector<int>& part : parts)
                    Cut(std::move(part), order);
                return;
            }
            // Nothing parts them: top to bottom, then left to right.
            std::sort(items.begin(), items.end(), [&](int a, int b) {
                const QRect &x = nodes_[a].rect, &y = nodes_[b].rect;
                return x.top() < y.top() || (x.top() == y.top() && x.left() < y.left());
            });
        }
        for (int i : items) {
            if (nodes_[i].control)
                order.push_back(nodes_[i].control);
            else
                Read(i, order);
        }
    }

    std::vector<Node> nodes_;
    std::vector<const QWidget*> order_;
};

} // namespace

QString ControlName(const QWidget& control) {
    if (!control.objectName().isEmpty())
        return control.objectName();
    const QString text = Shown(TextOf(control)).simplified();
    const QString kind = QString::fromLatin1(control.metaObject()->className());
    return text.isEmpty() ? kind : QStringLiteral("%1 \"%2\"").arg(kind, text.left(30));
}

QStringList Check(QWidget& window, const QString& name, const Options& options) {
    QStringList offences;
    auto offend = [&](const QWidget* w, const QString& what) {
        offences << QStringLiteral("%1: %2: %3").arg(name, w ? ControlName(*w) : "(window)", what);
    };

    std::vector<QWidget*> controls;
    std::vector<QWidget*> panels;
    CollectControls(window, controls, panels);

    // The title: the window's own, and on the console's frame the caption strip's.
    if (options.windowTitle && window.windowTitle().trimmed().isEmpty())
        offend(nullptr, QStringLiteral("has no window title"));
    if (options.captionStrip) {
        const CCaptionBar* strip = nullptr;
        for (CCaptionBar* bar : window.findChildren<CCaptionBar*>())
            if (bar->isVisible() && InWindow(*bar, window).topLeft() == QPoint(0, 0))
                strip = bar;
        if (!strip) {
            offend(nullptr, QStringLiteral("has no caption strip at its top left"));
        } else if (strip->captionKind != 11 &&
                   (strip->captionKind == 17
                        ? strip->DialogTitle()
                        : TranslateKey(caption::TitleKey(strip->captionKind, strip->subKind, 3)))
                       .trimmed()
                       .isEmpty()) {
            offend(strip, QStringLiteral("its caption strip shows no title"));
        } else if (strip->captionKind == 17) {
            // The band runs on from the strip's picture across the window.
            const QImage look = window.grab().toImage();
            const QPoint probe(strip->width() + 4, kBandHeight / 2);
            const QColor band((kBandColour & 0xFF), (kBandColour >> 8) & 0xFF,
                              (kBandColour >> 16) & 0xFF);
            if (probe.x() < window.width() - 30 && look.pixelColor(probe) != band)
                offend(strip, QStringLiteral("the title band does not run on beside the caption"));
        }
    }

    // Controls over controls, and controls their panel or window cuts.
    for (size_t i = 0; i < controls.size(); ++i) {
        const QRect a = InWindow(*controls[i], window);
        const QWidget* parent = controls[i]->parentWidget();
        const QRect inParent = controls[i]->geometry();
        if (!QRect(QPoint(0, 0), parent->size()).contains(inParent))
            offend(controls[i], QStringLiteral("lies partly outside %1")
                                    .arg(parent == &window ? QStringLiteral("the window")
                                                           : ControlName(*parent)));
        for (size_t j = i + 1; j < controls.size(); ++j) {
            const QRect b = InWindow(*controls[j], window);
            if (!a.intersects(b))
                continue;
            const QString an = ControlName(*controls[i]);
            const QString bn = ControlName(*controls[j]);
            const bool allowed =
                std::any_of(options.allowedOverlaps.begin(), options.allowedOverlaps.end(),
                            [&](const AllowedOverlap& o) {
                                return o.window == name && ((o.over == an && o.under == bn) ||
                                                            (o.over == bn && o.under == an));
                            });
            if (!allowed) {
                const QRect both = a.intersected(b);
                offend(controls[i], QStringLiteral("overlaps %1 (%2 x %3 pixels at %4, %5)")
                                        .arg(bn)
                                        .arg(both.width())
                                        .arg(both.height())
                                        .arg(both.x())
                                        .arg(both.y()));
            }
        }
        if (const QString fit = TextFit(*controls[i]); !fit.isEmpty())
            offend(controls[i], fit);
        if (const QString beside = LabelBesideField(*controls[i], window, controls);
            !beside.isEmpty())
            offend(controls[i], beside);
        if (const QString rows = RowsFit(*controls[i]); !rows.isEmpty())
            offend(controls[i], rows);
        if (const QString headings = HeadingsFit(*controls[i]); !headings.isEmpty())
            offend(controls[i], headings);
    }
    for (QGroupBox* box : window.findChildren<QGroupBox*>())
        if (box->isVisible())
            if (const QString fit = TextFit(*box); !fit.isEmpty())
                offend(box, fit);

    if (!options.tabChain)
        return offences;

    // The Tab chain, over the controls Tab stops at (the title band's close button is Escape's).
    std::vector<QWidget*> stops;
    for (QWidget* c : controls) {
        const QRect r = InWindow(*c, window);
        const bool inBand = r.bottom() < kBandHeight + 4 && qobject_cast<CSkinButton*>(c);
        if (c->isEnabled() && (c->focusPolicy() & Qt::TabFocus) && !inBand)
            stops.push_back(c);
    }
    const ReadingOrder reading(window, stops, panels);

    // The focus as the window opens.
    const QWidget* focus = QApplication::focusWidget();
    if (!focus || !window.isAncestorOf(focus))
        focus = window.focusWidget();
    const QWidget* firstField = nullptr;
    for (const QWidget* c : reading.Order())
        if (IsField(*c)) {
            firstField = c;
            break;
        }
    if (firstField && options.focusAtOpen) {
        const QWidget* focusControl = focus;
        while (focusControl &&
               std::find(controls.begin(), controls.end(), focusControl) == controls.end())
            focusControl = focusControl->parentWidget();
        if (!focusControl)
            offend(nullptr, QStringLiteral("opens with no focus; its first field is %1")
                                .arg(ControlName(*firstField)));
        else if (qobject_cast<const QAbstractButton*>(focusControl))
            offend(focusControl, QStringLiteral("has the focus as the window opens; its first "
                                                "field is %1")
                                     .arg(ControlName(*firstField)));
    }

    std::map<const QWidget*, int> place;
    for (size_t i = 0; i < reading.Order().size(); ++i)
        place[reading.Order()[i]] = int(i);
    std::vector<const QWidget*> chain;
    std::set<const QWidget*> seen;
    int guard = 0;
    for (QWidget* w = window.nextInFocusChain(); w && w != &window && guard < 100000;
         w = w->nextInFocusChain(), ++guard) {
        const QWidget* stop = w;
        while (stop && stop != &window && !place.count(stop))
            stop = stop->parentWidget();
        if (stop && stop != &window && seen.insert(stop).second)
            chain.push_back(stop);
    }
    if (!chain.empty()) {
        // The chain is a ring: read it from the first control in reading order.
        const auto start = std::find(chain.begin(), chain.end(),
                                     reading.Order().empty() ? chain.front() : reading.Order()[0]);
        std::rotate(chain.begin(), start == chain.end() ? chain.begin() : start, chain.end());
        for (size_t i = 0; i + 1 < chain.size(); ++i) {
            const int from = place[chain[i]];
            const int to = place[chain[i + 1]];
            if (to != from + 1)
                offend(chain[i], QStringLiteral("Tab goes on to %1, not to %2")
                                     .arg(ControlName(*chain[i + 1]),
                                          from + 1 < int(reading.Order().size())
                                              ? ControlName(*reading.Order()[from + 1])
                                              : QStringLiteral("the end")));
        }
    }
    return offences;
}

QStringList CheckMenu(QMenu& menu, const QString& name) {
    // An item's text is dark on a light ground: its last dark column must stand clear of the
    // item's right edge.
    constexpr int kMargin = 4;
    QStringList offences;
    const QImage look = menu.grab().toImage();
    for (QAction* action : menu.actions()) {
        if (action->isSeparator() || !action->isVisible() || action->menu())
            continue;
        const QRect r = menu.actionGeometry(action);
        int lastInk = -1;
        for (int x = r.right(); x > r.left() && lastInk < 0; --x)
            for (int y = r.top() + 2; y < r.bottom() - 1; ++y)
                if (look.pixelColor(x, y).lightness() < 190) {
                    lastInk = x;
                    break;
                }
        if (lastInk >= 0 && r.right() - lastInk < kMargin)
            offences << QStringLiteral("%1: item \"%2\": its text ends %3 pixels from the "
                                       "menu's edge")
                            .arg(name, Shown(action->text()).section('\t', 0, 0))
                            .arg(r.right() - lastInk);
    }
    return offences;
}

} // namespace layoutcheck
