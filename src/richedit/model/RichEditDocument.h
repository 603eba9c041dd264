#pragma once

#include "DocumentPosition.h"
#include "DocumentSections.h"
#include "DocumentSettings.h"
#include "Field.h"
#include "FloatingObject.h"
#include "ImageStore.h"
#include "ListTable.h"
#include "Revision.h"
#include "SectionProperties.h"
#include "StyleSheet.h"
#include "TrackedRange.h"
#include "Units.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QTextBlock>
#include <QUndoStack>

#include <functional>
#include <map>
#include <memory>
#include <optional>

class QTextDocument;

namespace richedit {

// The document: its stories (each a QTextDocument), sections, styles, lists,
// fields, objects, pictures and settings, with one undo history for all.
//
// Sections are runs of the main story. The last block of each section but
// the final one carries ModelProperty::SectionBreak with the id of its
// properties; the final section's properties belong to the document.
class RichEditDocument : public QObject
{
    Q_OBJECT
public:
    explicit RichEditDocument(QObject *parent = nullptr);
    ~RichEditDocument() override;

    // An empty document with one section and the built-in styles; clean.
    void clear();

    // ---- stories
    QTextDocument *mainStory() const { return story(MainStoryId); }
    QTextDocument *story(int id) const;
    StoryKind storyKind(int id) const;
    int storyId(const QTextDocument *document) const;
    QList<int> storyIds() const;
    // A new empty story of the kind (header, footer or text box).
    int createStory(StoryKind kind);

    // ---- sections
    int sectionCount() const;
    SectionProperties sectionProperties(int index) const;
    // Undoable change of one section's properties.
    void setSectionProperties(int index, const SectionProperties &properties);
    // The same change outside the undo history, for programmatic set-up.
    void applySectionProperties(int index, const SectionProperties &properties);
    // The section holding a main-story block, and the block that ends a section.
    int sectionOfBlock(const QTextBlock &block) const;
    QTextBlock sectionEndBlock(int index) const;
    // Ends the current section at the paragraph holding `position`; the new
    // section that follows gets `type` and the current section's page setup.
    void insertSectionBreak(int position, SectionBreakType type);
    // Marks main-story blocks as section ends after a reader built them.
    void setSectionBreakBlock(const QTextBlock &block, const SectionProperties &properties);
    // Properties of the final section (the document's own).
    void setFinalSectionProperties(const SectionProperties &properties);

    // The header or footer story a section shows for `type`, following the
    // link to previous sections; 0 when there is none.
    int headerFooterStory(int section, StoryKind kind, HeaderFooterType type) const;
    // The section's own story for that kind and type, created when missing.
    int ensureHeaderFooter(int section, StoryKind kind, HeaderFooterType type);

    // ---- side tables
    StyleSheet &styles() { return m_styles; }
    const StyleSheet &styles() const { return m_styles; }
    ListTable &lists() { return m_lists; }
    const ListTable &lists() const { return m_lists; }
    ImageStore &images() { return m_images; }
    const ImageStore &images() const { return m_images; }

    int addField(Field field);
    const Field *field(int id) const;
    const QHash<int, Field> &fields() const { return m_fields; }
    // Inserts a field with its current result text at the position.
    int insertField(DocumentPosition position, const QString &instruction, const QString &result);

    int addFloatingObject(FloatingObject object);
    const FloatingObject *floatingObject(int id) const;
    // The frames (framed paragraphs, floating tables, drop caps) anchored
    // in the block, in their order there.
    QList<const FloatingObject *> framesAnchoredIn(const QTextBlock &block) const;
    // Whether the block is an empty table lead (ModelProperty::TableLead).
    static bool isTableLead(const QTextBlock &block);
    const QHash<int, FloatingObject> &floatingObjects() const { return m_objects; }
    // Undoable change of an object's properties.
    void setFloatingObject(const FloatingObject &object);
    // Inserts the object's anchor character at the position.
    int insertFloatingObject(DocumentPosition position, FloatingObject object);
    // Where the object's anchor character is, or nullopt.
    std::optional<DocumentPosition> anchorOf(int objectId) const;
    // Inserts an inline picture of `size` twips.
    void insertInlinePicture(DocumentPosition position, const QString &imageId, QSizeF size);

    int addRevision(Revision revision);
    const Revision *revision(int id) const;
    const QHash<int, Revision> &revisions() const { return m_revisions; }
    // The tracked change a run belongs to, or null.
    const Revision *revision(const QTextCharFormat &format) const;

    void addBookmark(const QString &name, DocumentRange range);
    bool removeBookmark(const QString &name);
    const QList<Bookmark> &bookmarks() const { return m_bookmarks; }
    const Bookmark *bookmark(const QString &name) const;

    void addPermission(const QString &id, const QString &editor, const QString &group,
                       DocumentRange range);
    const QList<PermissionRange> &permissions() const { return m_permissions; }

    // A comment on `range`; its text is in `comment.story`.
    void addComment(Comment comment, DocumentRange range);
    const QList<Comment> &comments() const { return m_comments; }

    const DocumentSettings &settings() const { return m_settings; }
    // Undoable.
    void setSettings(const DocumentSettings &settings);
    // Outside the undo history (readers).
    void applySettings(const DocumentSettings &settings);

    // ---- undo history and modified flag
    QUndoStack *undoStack() { return &m_undo; }
    // Everything changed between beginEdit() and the matching endEdit(), in
    // any story or side table, is one undo step named `text`. Nests.
    void beginEdit(const QString &text);
    void endEdit();
    // A change of side tables as one undo step; `apply` and `revert` make
    // the change and take it back.
    void pushEdit(const QString &text, std::function<void()> apply, std::function<void()> revert);
    bool isModified() const;
    void setModified(bool modified);
    void undo() { m_undo.undo(); }
    void redo() { m_undo.redo(); }

    // ---- document interface (lengths in measurementUnit())
    MeasurementUnit measurementUnit() const { return m_unit; }
    void setMeasurementUnit(MeasurementUnit unit) { m_unit = unit; }
    // The caret and the selections follow edits made after they were set.
    DocumentPosition caretPosition() const;
    void setCaretPosition(DocumentPosition position);
    // The selected ranges, at least one (empty at the caret), in document
    // order and merged where they overlap or touch, so that a caller
    // deleting them from the last to the first keeps the positions valid.
    QList<DocumentRange> selections() const;
    void setSelections(const QList<DocumentRange> &ranges, DocumentPosition caret);
    DocumentRange insertText(DocumentPosition position, const QString &text);
    // The format text typed at the cursor takes: the cursor's, without what
    // marks only the run it ends (a tracked change, and a field result, link
    // or note mark that stops there).
    static QTextCharFormat typingFormat(const QTextCursor &cursor);
    void deleteRange(DocumentRange range);
    SectionCollection sections() { return SectionCollection(this); }
    bool isSelectionInTable() const;
    bool isSelectionInHeaderOrFooter() const;

    // Whether hidden text shows (with the other formatting marks) or takes
    // no room. A way of looking at the document, not part of it: not saved
    // and not undone.
    bool hiddenTextShown() const { return m_hiddenTextShown; }
    void setHiddenTextShown(bool shown);

    // Raised after a reader replaced the whole content.
    void notifyReset();
    // Replaces this document's content with `source`'s (a reader's scratch
    // document), then notifyReset(). The stories move with their
    // QTextDocuments, the main story too: mainStoryReplaced() tells layouts
    // and views attached to the old one to move over. `source` is left empty.
    void takeContent(RichEditDocument &source);

signals:
    void modifiedChanged(bool modified);
    void selectionChanged();
    void sectionsChanged();
    void settingsChanged();
    void objectsChanged();
    void storyCreated(int id);
    // mainStory() is another QTextDocument now (after takeContent).
    void mainStoryReplaced();
    void documentReset();
    void hiddenTextShownChanged();

private:
    struct StoryEntry
    {
        StoryKind kind;
        std::unique_ptr<QTextDocument> document;
    };
    // A cursor at a story position (clamped), null for an unknown story.
    QTextCursor cursorAt(DocumentPosition position) const;
    void attachStory(int id, StoryKind kind);
    // Feeds the story's undo steps and, for the main story, its edits into this document.
    void connectStory(QTextDocument *story, StoryKind kind);
    void initStory(QTextDocument *doc, StoryKind kind);
    void rebuildSectionCache() const;
    int sectionPropertiesId(int index) const;
    void emitModifiedIfChanged();

    std::map<int, StoryEntry> m_stories;
    int m_nextStoryId = 1;

    QHash<int, SectionProperties> m_sectionProps; // by id
    int m_finalSectionId = 0;
    int m_nextSectionId = 1;
    mutable QList<QTextBlock> m_sectionEnds; // blocks carrying SectionBreak, in order
    mutable bool m_sectionCacheValid = false;

    StyleSheet m_styles;
    ListTable m_lists;
    ImageStore m_images;
    QHash<int, Field> m_fields;
    int m_nextFieldId = 1;
    QHash<int, FloatingObject> m_objects;
    int m_nextObjectId = 1;
    QHash<int, Revision> m_revisions;
    int m_nextRevisionId = 1;
    QList<Bookmark> m_bookmarks;
    QList<PermissionRange> m_permissions;
    QList<Comment> m_comments;
    DocumentSettings m_settings;

    QUndoStack m_undo;
    int m_editDepth = 0;
    bool m_forcedModified = false;
    bool m_lastModified = false;

    MeasurementUnit m_unit = MeasurementUnit::Centimeter;
    bool m_hiddenTextShown = false;
    int m_caretStory = MainStoryId;
    QTextCursor m_caret;              // position = the caret
    QList<TrackedRange> m_selections; // empty: the caret alone
};

} // namespace richedit
