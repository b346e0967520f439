#pragma once
// A font that carries its own editable description. Windows that draw text themselves keep one,
// set height, weight and the other attributes, and select it into a painter around each
// drawing, giving the painter's previous font back afterwards.

#include <QFont>
#include <QString>

#include <optional>

class QPainter;

// The attributes a font is made from. Heights and widths are negative pixel counts for a
// character height (not a cell height) and an average character width; 0 means "the default".
struct FontDesc {
    // A face name holds at most this many characters; a longer one is cut.
    static constexpr int kMaxFaceName = 31;

    int height = 0;
    int width = 0;
    int weight = 400; // 400 normal, 700 bold
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QString faceName;

    // The description of the system's general-purpose font (the default GUI font).
    static FontDesc DefaultGui();
    // The font the description stands for.
    QFont ToFont() const;
    bool operator==(const FontDesc&) const = default;
};

class CFontEx {
public:
    CFontEx();

    const FontDesc& Description() const { return description_; }
    // The font as the description now stands.
    QFont Font() const { return description_.ToFont(); }

    // The setters change only the description; the font follows at the next SelectInto.
    int SetBold(bool bold);               // the weight set: 700 or 400
    bool SetUnderline(bool underline);    // the flag
    bool SetItalic(bool italic);          // the flag
    int SetHeight(int pixels);            // -pixels
    int SetWidth(int pixels);             // -pixels
    int SetFaceName(const QString& face); // characters kept (at most kMaxFaceName)

    // Makes the font anew from the description, sets it on the painter and keeps the painter's
    // font it replaced; returns that font. A second SelectInto without RestoreFrom replaces the
    // kept font: the pairs do not nest.
    QFont SelectInto(QPainter& painter);
    // Sets the kept font back and forgets it; returns the font that was replaced. With no font
    // kept the painter is left alone and nothing is returned.
    std::optional<QFont> RestoreFrom(QPainter& painter);
    bool HasKeptFont() const { return previousFont_.has_value(); }

private:
    FontDesc description_;
    std::optional<QFont> previousFont_;
};
