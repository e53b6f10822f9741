/*
 * Splits a rich-text label into linked and unlinked runs and offers each one as an accessible
 * child. The runs are found once, in the constructor, from a document laid out like the label. A
 * child's rectangle is worked out on request from its character range, with a fresh layout that
 * follows the label's current font and width. The children live in Qt's accessibility cache, and
 * this object holds only their ids.
 */
#include "taccessiblelinklabel.h"

#include "taccessibletextpart.h"

#include <QLabel>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// A run of the label's text: its characters in the document and the link it is, if any.
struct Run {
    // Positions in the document, the end exclusive: "Mail " before the link "kim" gives 0 to 5 and
    // 5 to 8.
    int start;
    int end;
    QUrl url;
};

// The label's text laid out as the label lays it out, in its contents rectangle.
std::unique_ptr<QTextDocument> layOut(const QLabel *label)
{
    auto document = std::make_unique<QTextDocument>();
    document->setDefaultFont(label->font());
    // A document has a margin by default, which would shift the runs away from where the label
    // draws them.
    document->setDocumentMargin(0);
    document->setHtml(label->text());
    document->setTextWidth(label->contentsRect().width());
    return document;
}

QList<Run> runs(const QTextDocument &document)
{
    QList<Run> found;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            const QUrl url = format.isAnchor() ? QUrl(format.anchorHref()) : QUrl();
            const int end = fragment.position() + fragment.length();
            // A fragment ends wherever the format changes, so a link with one bold word arrives in
            // pieces, joined again here. Runs do not join across blocks, because the separator
            // takes a position: after a block ending at 10, the next fragment starts at 11.
            if (!found.isEmpty() && found.last().url == url &&
                found.last().end == fragment.position())
                found.last().end = end;
            else
                found.append({fragment.position(), end, url});
        }
    }
    return found;
}

} // namespace

TAccessibleLinkLabel::TAccessibleLinkLabel(QLabel *label)
    : QAccessibleWidget(label, QAccessible::StaticText)
{
    const auto document = layOut(label);
    // Holds one character for each document position, block ends included, so a run's positions
    // index it directly.
    const QString plain = document->toPlainText();
    for (Run run : runs(*document)) {
        // Placed without the spaces around it, which touch the neighbouring runs' ink.
        while (run.start < run.end && plain.at(run.start).isSpace())
            ++run.start;
        while (run.end > run.start && plain.at(run.end - 1).isSpace())
            --run.end;
        // Nothing but spaces, as between two neighbouring links: no child for it.
        if (run.start == run.end)
            continue;
        // The callback holds its own copy of the run, which outlasts the loop, and this object's
        // pointer, so the part must not outlive this object.
        auto *part =
            new TAccessibleTextPart(this, plain.mid(run.start, run.end - run.start), run.url,
                                    [this, run] { return placement(run.start, run.end); });
        // Qt's accessibility cache owns the part from here on; the analyzer cannot see that.
        // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks)
        m_parts.append(QAccessible::registerAccessibleInterface(part));
    }
}

TAccessibleLinkLabel::~TAccessibleLinkLabel()
{
    // Deleted through the cache that owns them; a plain delete would leave it with dangling
    // pointers.
    for (QAccessible::Id id : std::as_const(m_parts))
        QAccessible::deleteAccessibleInterface(id);
}

bool TAccessibleLinkLabel::hasLink(const QLabel *label)
{
    // The format must be set explicitly: a label on Qt::AutoText counts as having no link, even if
    // its text is HTML.
    if (label->textFormat() != Qt::RichText)
        return false;
    const auto document = layOut(label);
    const QList<Run> found = runs(*document);
    return std::any_of(found.cbegin(), found.cend(),
                       [](const Run &run) { return !run.url.isEmpty(); });
}

int TAccessibleLinkLabel::childCount() const
{
    return static_cast<int>(m_parts.size());
}

QAccessibleInterface *TAccessibleLinkLabel::child(int index) const
{
    if (index < 0 || index >= m_parts.size())
        return nullptr;
    return QAccessible::accessibleInterface(m_parts.at(index));
}

int TAccessibleLinkLabel::indexOfChild(const QAccessibleInterface *child) const
{
    // The cast only serves uniqueId's signature. An interface that is no child here gives -1.
    const QAccessible::Id id = QAccessible::uniqueId(const_cast<QAccessibleInterface *>(child));
    return static_cast<int>(m_parts.indexOf(id));
}

QAccessibleInterface *TAccessibleLinkLabel::childAt(int x, int y) const
{
    for (int i = 0; i < childCount(); ++i) {
        QAccessibleInterface *part = child(i);
        if (part->rect().contains(x, y))
            return part;
    }
    return nullptr;
}

QString TAccessibleLinkLabel::text(QAccessible::Text t) const
{
    // Taken from the document so that the spoken name has no HTML tags; a name set on the label
    // takes precedence.
    if (t == QAccessible::Name && label()->accessibleName().isEmpty())
        return layOut(label())->toPlainText();
    return QAccessibleWidget::text(t);
}

QLabel *TAccessibleLinkLabel::label() const
{
    return static_cast<QLabel *>(widget());
}

// Where characters start to end are drawn, on the line of the first, in the label's
// coordinates.
QRect TAccessibleLinkLabel::placement(int start, int end) const
{
    const auto document = layOut(label());
    if (document->size().isEmpty()) // lays the text out
        return {};
    const QTextBlock block = document->findBlock(start);
    const QTextLayout *layout = block.layout();
    // Layout positions count from the block: 14 in a block starting at 11 is 3.
    const int first = start - block.position();
    const QTextLine line = layout->lineForTextPosition(first);
    if (!line.isValid())
        return {};
    // A wrapped run is cut at its first line's end: for 15 to 30 on a line holding 0 to 20, last
    // is 20.
    const int last = std::min(end - block.position(), line.textStart() + line.textLength());
    // Line coordinates are relative to the block's layout, and the document begins at the contents
    // rectangle's corner, so both offsets are added.
    const QPointF origin = layout->position() + label()->contentsRect().topLeft();
    const QRectF drawn(QPointF(line.cursorToX(first), line.y()),
                       QPointF(line.cursorToX(last), line.y() + line.height()));
    return drawn.translated(origin).toAlignedRect();
}
