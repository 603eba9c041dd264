/*
 * Keeps a document as a set of QTextDocument stories keyed by id, with side tables for sections,
 * fields, floating objects, revisions, bookmarks, comments, permissions and settings. Each story's
 * own undo steps are wrapped as StoryUndoCommand and pushed onto one shared QUndoStack. Changes to
 * the tables go through pushEdit as apply/revert closures on that same stack, so undo runs across
 * stories and tables in one order. Sections are marked by a SectionBreak id on a main-story block;
 * a cached list of those blocks maps section indexes to blocks and is rebuilt lazily after
 * removals, undo/redo or new breaks. SectionCollection and SectionMargins are thin handles that
 * read and write section data through the document.
 */
#include "RichEditDocument.h"

#include "ModelProperty.h"
#include "StoryUndoCommand.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QTextTable>

#include <algorithm>

namespace richedit {

// Both ends are clamped to 0..characterCount()-1, so any range becomes a valid selection. For
// example, with characterCount 11 (last 10), start 8 and length 5 give end 13, clamped to 10, so
// the cursor selects 8..10. Because the result holds a QTextCursor, it follows later edits to that
// story.
static TrackedRange track(QTextDocument *doc, int storyId, DocumentRange range)
{
    TrackedRange t;
    t.story = storyId;
    t.cursor = QTextCursor(doc);
    const int last = doc->characterCount() - 1;
    t.cursor.setPosition(std::clamp(range.start, 0, last));
    t.cursor.setPosition(std::clamp(range.end(), 0, last), QTextCursor::KeepAnchor);
    return t;
}

RichEditDocument::RichEditDocument(QObject *parent) : QObject(parent)
{
    // Every history move lands here. A top command that is not a StoryUndoCommand (a model edit or
    // a macro), or an empty history, leaves every story unable to merge.
    connect(&m_undo, &QUndoStack::indexChanged, this, [this](int index) {
        // Qt merges consecutive typing into a story's last step. Allow that
        // only for the story whose step is on top of the shared history and
        // only while it is not the saved state, so merged typing never hides
        // behind another step or behind the clean mark.
        // Undo and redo may bring section ends back.
        m_sectionCacheValid = false;
        // The index counts applied commands, so the command at index - 1 is the one undo would
        // revert next.
        const QUndoCommand *top = index > 0 ? m_undo.command(index - 1) : nullptr;
        const auto *storyTop = dynamic_cast<const StoryUndoCommand *>(top);
        const bool atClean = m_undo.isClean();
        for (auto &[id, entry] : m_stories) {
            Q_UNUSED(id);
            const bool mayMerge = !atClean && storyTop && storyTop->story() == entry.document.get();
            entry.document->setModified(mayMerge);
        }
        // The clean mark may have been crossed by this move; emitModifiedIfChanged signals only a
        // real transition.
        emitModifiedIfChanged();
    });
    connect(&m_undo, &QUndoStack::cleanChanged, this, [this] { emitModifiedIfChanged(); });
    // The constructor relies on clear() to create the main story and the final section before
    // anything else touches the document.
    clear();
}

RichEditDocument::~RichEditDocument() = default;

// Resets to a blank document. wasModified is recorded first and stored in m_lastModified, so that
// emitModifiedIfChanged below fires modifiedChanged(false) when the old document had been
// modified.
void RichEditDocument::clear()
{
    const bool wasModified = isModified();
    m_undo.clear();
    // The main story's QTextDocument stays, so views and layouts attached to
    // it stay valid across New.
    for (auto it = m_stories.begin(); it != m_stories.end();)
        it = it->first == MainStoryId ? std::next(it) : m_stories.erase(it);
    m_nextStoryId = 1;
    // Styles are rebuilt before initStory runs, so the main story's first paragraph picks up the
    // fresh Normal style.
    m_styles = StyleSheet();
    m_styles.addBuiltInStyles();
    // Only the first call, from the constructor, finds no main story and has to attach one; later
    // calls reinitialise the existing one.
    if (m_stories.empty())
        attachStory(MainStoryId, StoryKind::Main);
    else
        initStory(mainStory(), StoryKind::Main);

    m_sectionProps.clear();
    m_nextSectionId = 1;
    // The final section has no break block; its properties live under this id, which is 1 after
    // every reset.
    m_finalSectionId = m_nextSectionId++;
    m_sectionProps.insert(m_finalSectionId, SectionProperties{});
    m_sectionCacheValid = false;

    m_lists.clear();
    m_images.clear();
    m_fields.clear();
    m_objects.clear();
    m_revisions.clear();
    m_nextRevisionId = 1;
    m_bookmarks.clear();
    m_permissions.clear();
    m_comments.clear();
    m_settings = DocumentSettings{};
    m_caretStory = MainStoryId;
    m_caret = QTextCursor(mainStory());
    m_selections.clear();

    // Marks the empty history as the saved state, so the fresh document counts as unmodified.
    m_undo.setClean();
    m_forcedModified = false;
    m_lastModified = wasModified;
    emitModifiedIfChanged();
    emit documentReset();
    emit selectionChanged();
}

// Creates a story with its own undo switched off during setup and no document margin. An existing
// entry with the same id is replaced.
void RichEditDocument::attachStory(int id, StoryKind kind)
{
    auto doc = std::make_unique<QTextDocument>();
    doc->setUndoRedoEnabled(false);
    doc->setDocumentMargin(0);
    initStory(doc.get(), kind);
    connectStory(doc.get(), kind);
    m_stories[id] = StoryEntry{kind, std::move(doc)};
}

// The lambda captures the story pointer, so when a story changes owner, takeContent must
// disconnect it and call this again on the new owner.
void RichEditDocument::connectStory(QTextDocument *story, StoryKind kind)
{
    connect(story, &QTextDocument::undoCommandAdded, this,
            [this, story] { m_undo.push(new StoryUndoCommand(story)); });
    if (kind == StoryKind::Main) {
        // Only the main story carries section breaks, so only its removals can affect the section
        // cache.
        connect(story, &QTextDocument::contentsChange, this, [this](int, int removed, int) {
            // Only a removal can drop a section's end; new breaks come in
            // through insertSectionBreak and setSectionBreakBlock.
            if (removed > 0)
                m_sectionCacheValid = false;
        });
    }
}

void RichEditDocument::initStory(QTextDocument *doc, StoryKind kind)
{
    // New text starts in the Normal style; headers and footers without the
    // body's paragraph spacing. Setting this up is no edit to undo.
    doc->setUndoRedoEnabled(false);
    // Clearing leaves one empty block, and the cursor below formats that block.
    doc->clear();
    QTextCursor c(doc);
    QTextBlockFormat bf = m_styles.resolvedBlockFormat(StyleSheet::normalStyleName());
    // Tags the block with the style name as well as the resolved formatting, so the paragraph's
    // style can be read back from the block.
    bf.setProperty(ModelProperty::ParagraphStyle, StyleSheet::normalStyleName());
    if (kind == StoryKind::Header || kind == StoryKind::Footer)
        bf.setBottomMargin(0);
    c.setBlockFormat(bf);
    c.setBlockCharFormat(m_styles.resolvedCharFormat(StyleSheet::normalStyleName()));
    // Word kerns only text that asks for it, and LibreOffice reads Word's
    // files the same way; Qt would kern everything.
    QFont font = m_styles.resolvedCharFormat(StyleSheet::normalStyleName()).font();
    font.setKerning(false);
    doc->setDefaultFont(font);
    // Re-enables undo, so that from here on user edits emit undoCommandAdded and reach the shared
    // stack.
    doc->setUndoRedoEnabled(true);
}

// Returns null for an id that names no story.
QTextDocument *RichEditDocument::story(int id) const
{
    auto it = m_stories.find(id);
    return it == m_stories.end() ? nullptr : it->second.document.get();
}

StoryKind RichEditDocument::storyKind(int id) const
{
    auto it = m_stories.find(id);
    // An unknown id reports Main, so callers cannot tell it apart from the main story by kind
    // alone.
    return it == m_stories.end() ? StoryKind::Main : it->second.kind;
}

int RichEditDocument::storyId(const QTextDocument *document) const
{
    // A linear scan over all stories; returns -1 for a document this object does not own.
    for (const auto &[id, entry] : m_stories) {
        if (entry.document.get() == document)
            return id;
    }
    return -1;
}

QList<int> RichEditDocument::storyIds() const
{
    QList<int> ids;
    for (const auto &[id, entry] : m_stories) {
        Q_UNUSED(entry);
        ids.append(id);
    }
    return ids;
}

int RichEditDocument::createStory(StoryKind kind)
{
    // Ids only grow until the next clear(). storyCreated is emitted after attaching, so listeners
    // can already call story(id).
    const int id = m_nextStoryId++;
    attachStory(id, kind);
    emit storyCreated(id);
    return id;
}

// ---- sections

void RichEditDocument::rebuildSectionCache() const
{
    // Collects every main-story block that carries SectionBreak. For example, breaks on the second
    // and fourth blocks give two ends and three sections. This runs from const getters, so the
    // cache members it writes must be mutable.
    m_sectionEnds.clear();
    for (QTextBlock b = mainStory()->begin(); b.isValid(); b = b.next()) {
        if (b.blockFormat().hasProperty(ModelProperty::SectionBreak))
            m_sectionEnds.append(b);
    }
    // The very last block always ends the final section.
    if (!m_sectionEnds.isEmpty() && m_sectionEnds.last() == mainStory()->lastBlock())
        m_sectionEnds.removeLast();
    m_sectionCacheValid = true;
}

int RichEditDocument::sectionCount() const
{
    if (!m_sectionCacheValid)
        rebuildSectionCache();
    // The final section has no entry in m_sectionEnds, hence the + 1.
    return int(m_sectionEnds.size()) + 1;
}

int RichEditDocument::sectionPropertiesId(int index) const
{
    if (!m_sectionCacheValid)
        rebuildSectionCache();
    // An index past the break list (the final section), a negative index, or a break id with no
    // properties all resolve to the final section's id.
    if (index >= 0 && index < m_sectionEnds.size()) {
        const int id = m_sectionEnds[index].blockFormat().intProperty(ModelProperty::SectionBreak);
        if (m_sectionProps.contains(id))
            return id;
    }
    return m_finalSectionId;
}

SectionProperties RichEditDocument::sectionProperties(int index) const
{
    // Looks the properties up by id, so the index is resolved through the break blocks first.
    return m_sectionProps.value(sectionPropertiesId(index));
}

// Writes without an undo step; SectionMargins::set uses this path.
void RichEditDocument::applySectionProperties(int index, const SectionProperties &properties)
{
    m_sectionProps[sectionPropertiesId(index)] = properties;
    emit sectionsChanged();
}

void RichEditDocument::setSectionProperties(int index, const SectionProperties &properties)
{
    // The closures capture the properties id rather than the index, so undo reaches the same
    // section even if breaks before it have changed. Equal properties leave no step.
    const int id = sectionPropertiesId(index);
    const SectionProperties old = m_sectionProps.value(id);
    if (old == properties)
        return;
    // QUndoStack::push runs the command's redo at once, so the apply closure takes effect here.
    pushEdit(
        tr("Page setup"),
        [this, id, properties] {
            m_sectionProps[id] = properties;
            emit sectionsChanged();
        },
        [this, id, old] {
            m_sectionProps[id] = old;
            emit sectionsChanged();
        });
}

int RichEditDocument::sectionOfBlock(const QTextBlock &block) const
{
    if (!m_sectionCacheValid)
        rebuildSectionCache();
    const int pos = block.position();
    // Finds the first section end at or after the block's position; its index is the section. With
    // ends at positions 10 and 30, a block at 10 is in section 0 (a break block belongs to the
    // section it ends), a block at 20 is in section 1, and a block at 40 is in section 2, the
    // final one.
    auto it = std::lower_bound(m_sectionEnds.cbegin(), m_sectionEnds.cend(), pos,
                               [](const QTextBlock &b, int p) { return b.position() < p; });
    return int(it - m_sectionEnds.cbegin());
}

QTextBlock RichEditDocument::sectionEndBlock(int index) const
{
    if (!m_sectionCacheValid)
        rebuildSectionCache();
    // Any index outside the break list is treated as the final section, which ends at the story's
    // last block.
    if (index >= 0 && index < m_sectionEnds.size())
        return m_sectionEnds[index];
    return mainStory()->lastBlock();
}

void RichEditDocument::insertSectionBreak(int position, SectionBreakType type)
{
    QTextCursor c(mainStory());
    // Clamps so a position past the end inserts in the last block.
    c.setPosition(std::clamp(position, 0, mainStory()->characterCount() - 1));
    const int section = sectionOfBlock(c.block());
    SectionProperties current = sectionProperties(section);
    SectionProperties next = current;
    // The new section after the break starts with no own headers or footers and links each type to
    // the previous section.
    next.breakType = type;
    for (int i = 0; i < HeaderFooterTypeCount; ++i) {
        next.headers[i] = next.footers[i] = 0;
        next.headerLinkedToPrevious[i] = next.footerLinkedToPrevious[i] = true;
    }
    // The text before the break keeps the current properties under a new
    // id; the section after it (which keeps the old id) gets the break type.
    const int endId = m_nextSectionId++;
    const int oldId = sectionPropertiesId(section);
    // The macro groups the table change and the text edit, which arrives through undoCommandAdded
    // as a StoryUndoCommand, into one undo step.
    m_undo.beginMacro(tr("Insert section break"));
    pushEdit(
        QString(),
        [this, endId, oldId, current, next] {
            m_sectionProps.insert(endId, current);
            m_sectionProps[oldId] = next;
        },
        [this, endId, oldId, current] {
            m_sectionProps.remove(endId);
            m_sectionProps[oldId] = current;
        });
    c.beginEditBlock();
    // The new block copies the current block format, including any SectionBreak it had. The
    // property is moved to the block before and cleared from the new one, so the old break, if
    // any, now ends the later section.
    c.insertBlock();
    QTextCursor prev(c.block().previous());
    QTextBlockFormat f = prev.blockFormat();
    f.setProperty(ModelProperty::SectionBreak, endId);
    prev.setBlockFormat(f);
    QTextBlockFormat after = c.blockFormat();
    after.clearProperty(ModelProperty::SectionBreak);
    c.setBlockFormat(after);
    c.endEditBlock();
    m_undo.endMacro();
    m_sectionCacheValid = false;
    emit sectionsChanged();
}

// Marks a block as a section end under a fresh id. Unlike insertSectionBreak, this leaves no undo
// step and emits no signal.
void RichEditDocument::setSectionBreakBlock(const QTextBlock &block,
                                            const SectionProperties &properties)
{
    const int id = m_nextSectionId++;
    m_sectionProps.insert(id, properties);
    QTextCursor c(block);
    QTextBlockFormat f = block.blockFormat();
    f.setProperty(ModelProperty::SectionBreak, id);
    c.setBlockFormat(f);
    m_sectionCacheValid = false;
}

void RichEditDocument::setFinalSectionProperties(const SectionProperties &properties)
{
    // Writes without an undo step.
    m_sectionProps[m_finalSectionId] = properties;
    emit sectionsChanged();
}

int RichEditDocument::headerFooterStory(int section, StoryKind kind, HeaderFooterType type) const
{
    const int t = int(type);
    // Walks back from the section toward the first. The first non-zero story id wins, and a
    // section not linked to its previous one ends the search with 0. For example, if section 2 has
    // no header and is linked, and section 1 has header story 7, the result is 7. The start is
    // clamped to the last section.
    for (int s = std::min(section, sectionCount() - 1); s >= 0; --s) {
        const SectionProperties p = sectionProperties(s);
        const int id = kind == StoryKind::Header ? p.headers[t] : p.footers[t];
        if (id != 0)
            return id;
        const bool linked =
            kind == StoryKind::Header ? p.headerLinkedToPrevious[t] : p.footerLinkedToPrevious[t];
        if (!linked)
            return 0;
    }
    return 0;
}

int RichEditDocument::ensureHeaderFooter(int section, StoryKind kind, HeaderFooterType type)
{
    const int t = int(type);
    SectionProperties p = sectionProperties(section);
    // The slot refers into the local copy p, so setting it changes nothing until p is written back
    // below.
    int &slot = kind == StoryKind::Header ? p.headers[t] : p.footers[t];
    if (slot != 0)
        return slot;
    // A header inherited through linking is returned as is, without giving this section its own
    // story.
    const int inherited = headerFooterStory(section, kind, type);
    if (inherited != 0)
        return inherited;
    // Only the properties change goes through the undoable setSectionProperties; the story is
    // created before that step.
    slot = createStory(kind);
    setSectionProperties(section, p);
    return slot;
}

// ---- side tables

int RichEditDocument::addField(Field field)
{
    // An id of 0, or one already taken, gets the next free id. m_nextFieldId is kept above every
    // stored id, so after loading a field with id 5, the next generated id is 6, and a given id of
    // 3 leaves it at 6.
    if (field.id == 0 || m_fields.contains(field.id))
        field.id = m_nextFieldId;
    m_nextFieldId = std::max(m_nextFieldId, field.id + 1);
    // A field stored without a type gets one parsed from its instruction text.
    if (field.type == FieldType::Unknown)
        field.type = Field::parseType(field.instruction);
    m_fields.insert(field.id, field);
    return field.id;
}

const Field *RichEditDocument::field(int id) const
{
    auto it = m_fields.constFind(id);
    // Returns null for an unknown id.
    return it == m_fields.cend() ? nullptr : &it.value();
}

int RichEditDocument::addRevision(Revision revision)
{
    // Uses the same id scheme as addField: keeps a given unused id and moves the counter past it.
    if (revision.id == 0 || m_revisions.contains(revision.id))
        revision.id = m_nextRevisionId;
    m_nextRevisionId = std::max(m_nextRevisionId, revision.id + 1);
    m_revisions.insert(revision.id, revision);
    return revision.id;
}

const Revision *RichEditDocument::revision(int id) const
{
    auto it = m_revisions.constFind(id);
    return it == m_revisions.cend() ? nullptr : &it.value();
}

const Revision *RichEditDocument::revision(const QTextCharFormat &format) const
{
    // Null when the run carries no revision mark.
    return format.hasProperty(ModelProperty::Revision)
               ? revision(format.intProperty(ModelProperty::Revision))
               : nullptr;
}

QTextCursor RichEditDocument::cursorAt(DocumentPosition position) const
{
    QTextDocument *doc = story(position.story);
    // An unknown story gives a null cursor; callers check isNull(). The offset is clamped into the
    // story.
    if (!doc)
        return QTextCursor();
    QTextCursor c(doc);
    c.setPosition(std::clamp(position.offset, 0, doc->characterCount() - 1));
    return c;
}

int RichEditDocument::insertField(DocumentPosition position, const QString &instruction,
                                  const QString &result)
{
    Field f;
    f.instruction = instruction;
    // The field is registered even when the position's story is unknown; the id is returned either
    // way.
    const int id = addField(f);
    QTextCursor c = cursorAt(position);
    if (c.isNull())
        return id;
    // The result text takes the formatting at the position, plus the FieldId that ties the run to
    // the field entry.
    QTextCharFormat cf = c.charFormat();
    cf.setProperty(ModelProperty::FieldId, id);
    c.insertText(result, cf);
    return id;
}

int RichEditDocument::addFloatingObject(FloatingObject object)
{
    // Uses the same id scheme as addField.
    if (object.id == 0 || m_objects.contains(object.id))
        object.id = m_nextObjectId;
    m_nextObjectId = std::max(m_nextObjectId, object.id + 1);
    m_objects.insert(object.id, object);
    return object.id;
}

const FloatingObject *RichEditDocument::floatingObject(int id) const
{
    auto it = m_objects.constFind(id);
    return it == m_objects.cend() ? nullptr : &it.value();
}

bool RichEditDocument::isTableLead(const QTextBlock &block)
{
    // True only for a block with no text (length 1 is the block separator alone) that carries the
    // TableLead flag.
    return block.length() <= 1 && block.blockFormat().boolProperty(ModelProperty::TableLead);
}

QList<const FloatingObject *> RichEditDocument::framesAnchoredIn(const QTextBlock &block) const
{
    QList<const FloatingObject *> frames;
    // Quick text test, so that blocks without an object character are not scanned fragment by
    // fragment.
    if (!block.text().contains(QChar::ObjectReplacementCharacter))
        return frames;
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextCharFormat f = it.fragment().charFormat();
        if (f.objectType() != FloatingObjectTextFormat)
            continue;
        const FloatingObject *o = floatingObject(f.intProperty(ModelProperty::FloatingObjectId));
        // Keeps objects that are paragraph frames with an existing text-box story, and leaves out
        // one whose text box is the very story holding this anchor.
        if (o && o->paragraphFrame && story(o->textBoxStory) &&
            story(o->textBoxStory) != block.document())
            frames.append(o);
    }
    return frames;
}

void RichEditDocument::setFloatingObject(const FloatingObject &object)
{
    // Unknown ids are ignored. The undo step replaces the whole object by id.
    if (!m_objects.contains(object.id))
        return;
    const FloatingObject old = m_objects.value(object.id);
    pushEdit(
        tr("Object layout"),
        [this, object] {
            m_objects[object.id] = object;
            emit objectsChanged();
        },
        [this, old] {
            m_objects[old.id] = old;
            emit objectsChanged();
        });
}

int RichEditDocument::insertFloatingObject(DocumentPosition position, FloatingObject object)
{
    const int id = addFloatingObject(object);
    QTextCursor c = cursorAt(position);
    if (c.isNull())
        return id;
    QTextCharFormat cf = c.charFormat();
    // The anchor is a single object replacement character whose format carries the object type and
    // id; anchorOf and framesAnchoredIn find the object through them.
    cf.setObjectType(FloatingObjectTextFormat);
    cf.setProperty(ModelProperty::FloatingObjectId, id);
    c.insertText(QString(QChar::ObjectReplacementCharacter), cf);
    emit objectsChanged();
    return id;
}

std::optional<DocumentPosition> RichEditDocument::anchorOf(int objectId) const
{
    // Linear scan over every fragment of every story; returns the story and start of the first
    // fragment tagged with the id.
    for (const auto &[id, entry] : m_stories) {
        for (QTextBlock b = entry.document->begin(); b.isValid(); b = b.next()) {
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                if (f.charFormat().intProperty(ModelProperty::FloatingObjectId) == objectId)
                    return DocumentPosition{id, f.position()};
            }
        }
    }
    return std::nullopt;
}

void RichEditDocument::insertInlinePicture(DocumentPosition position, const QString &imageId,
                                           QSizeF size)
{
    QTextCursor c = cursorAt(position);
    if (c.isNull())
        return;
    QTextImageFormat f;
    // Merging the format at the position carries its text attributes onto the picture character.
    f.merge(c.charFormat());
    f.setObjectType(QTextFormat::ImageObject);
    f.setName(imageId);
    // The image id is stored twice: as the image name and as the model's own ImageId property.
    f.setProperty(ModelProperty::ImageId, imageId);
    f.setWidth(size.width());
    f.setHeight(size.height());
    c.insertText(QString(QChar::ObjectReplacementCharacter), f);
}

void RichEditDocument::addBookmark(const QString &name, DocumentRange range)
{
    QTextDocument *doc = story(range.story);
    // Names are unique: an empty name or an unknown story is ignored, and an existing bookmark
    // with the same exact name is dropped first.
    if (!doc || name.isEmpty())
        return;
    removeBookmark(name);
    m_bookmarks.append(Bookmark{name, track(doc, range.story, range)});
}

bool RichEditDocument::removeBookmark(const QString &name)
{
    // Compares names exactly, with case.
    for (qsizetype i = 0; i < m_bookmarks.size(); ++i) {
        if (m_bookmarks[i].name == name) {
            m_bookmarks.removeAt(i);
            return true;
        }
    }
    return false;
}

const Bookmark *RichEditDocument::bookmark(const QString &name) const
{
    for (const Bookmark &b : m_bookmarks) {
        // Matches names without regard to case and returns the first match.
        if (b.name.compare(name, Qt::CaseInsensitive) == 0)
            return &b;
    }
    return nullptr;
}

void RichEditDocument::addComment(Comment comment, DocumentRange range)
{
    QTextDocument *doc = story(range.story);
    // Both the anchored story and the comment's own text story must exist.
    if (!doc || !story(comment.story))
        return;
    comment.range = track(doc, range.story, range);
    m_comments.append(comment);
}

void RichEditDocument::addPermission(const QString &id, const QString &editor, const QString &group,
                                     DocumentRange range)
{
    QTextDocument *doc = story(range.story);
    if (!doc)
        return;
    // Permission ranges are not deduplicated; each call appends one.
    m_permissions.append(PermissionRange{id, editor, group, track(doc, range.story, range)});
}

void RichEditDocument::setSettings(const DocumentSettings &settings)
{
    const DocumentSettings old = m_settings;
    // Equal settings leave no undo step.
    if (old == settings)
        return;
    pushEdit(
        tr("Document settings"), [this, settings] { applySettings(settings); },
        [this, old] { applySettings(old); });
}

// Direct assignment used by both undo closures and by nothing that records history.
void RichEditDocument::applySettings(const DocumentSettings &settings)
{
    m_settings = settings;
    emit settingsChanged();
}

// ---- undo history

void RichEditDocument::beginEdit(const QString &text)
{
    // Nested begin/end pairs share one macro: only the outermost call opens it.
    if (m_editDepth++ == 0)
        m_undo.beginMacro(text);
}

void RichEditDocument::endEdit()
{
    Q_ASSERT(m_editDepth > 0);
    if (--m_editDepth > 0)
        return;
    // Only the outermost endEdit closes the macro.
    m_undo.endMacro();
    // An edit that changed nothing leaves no step behind.
    const int top = m_undo.index() - 1;
    // A macro with no children is marked obsolete and undone, and QUndoStack drops obsolete
    // commands on undo, so an edit that changed nothing leaves neither a step nor a change to the
    // clean state.
    if (top >= 0 && m_undo.command(top)->childCount() == 0) {
        const_cast<QUndoCommand *>(m_undo.command(top))->setObsolete(true);
        m_undo.undo();
    }
}

void RichEditDocument::pushEdit(const QString &text, std::function<void()> apply,
                                std::function<void()> revert)
{
    // Inside an open macro the command becomes a child of it; otherwise it is a step of its own.
    // In both cases apply runs at once.
    m_undo.push(new ModelEditCommand(text, std::move(apply), std::move(revert)));
}

bool RichEditDocument::isModified() const
{
    // Modified means either forced by setModified(true) or away from the stack's clean mark.
    return m_forcedModified || !m_undo.isClean();
}

void RichEditDocument::setModified(bool modified)
{
    if (modified) {
        // Forcing leaves the history alone; only setModified(false) clears the flag again.
        m_forcedModified = true;
    } else {
        m_forcedModified = false;
        m_undo.setClean();
        for (auto &[id, entry] : m_stories) {
            Q_UNUSED(id);
            // Clearing each story's flag stops merged typing from crossing the new saved state.
            entry.document->setModified(false);
        }
    }
    emitModifiedIfChanged();
}

void RichEditDocument::emitModifiedIfChanged()
{
    const bool now = isModified();
    // m_lastModified holds the last reported state, so the signal fires only on a change.
    if (now != m_lastModified) {
        m_lastModified = now;
        emit modifiedChanged(now);
    }
}

// ---- document interface

DocumentPosition RichEditDocument::caretPosition() const
{
    // A null caret reports offset 0.
    return DocumentPosition{m_caretStory, m_caret.isNull() ? 0 : m_caret.position()};
}

QList<DocumentRange> RichEditDocument::selections() const
{
    QList<DocumentRange> ranges;
    ranges.reserve(m_selections.size());
    // The caret's empty range counts only while nothing is selected.
    for (const TrackedRange &r : m_selections) {
        // Empty ranges are dropped here and stand for the caret only when nothing else is left.
        if (r.cursor.hasSelection())
            ranges.append(r.range());
    }
    if (ranges.isEmpty())
        return {DocumentRange{m_caretStory, caretPosition().offset, 0}};
    // Sorting by story, then start, places ranges of one story side by side so that overlaps are
    // adjacent.
    std::sort(ranges.begin(), ranges.end(), [](const DocumentRange &a, const DocumentRange &b) {
        return a.story != b.story ? a.story < b.story : a.start < b.start;
    });
    QList<DocumentRange> out;
    for (const DocumentRange &r : ranges) {
        // Overlapping or touching ranges in one story merge: 5+3 and 7+4 give 5+6 (ending at 11),
        // and 5+3 and 8+2 give 5+5.
        if (!out.isEmpty() && out.last().story == r.story && r.start <= out.last().end())
            out.last().length = std::max(out.last().end(), r.end()) - out.last().start;
        else
            out.append(r);
    }
    return out;
}

void RichEditDocument::setCaretPosition(DocumentPosition position)
{
    setSelections({DocumentRange{position.story, position.offset, 0}}, position);
}

void RichEditDocument::setSelections(const QList<DocumentRange> &ranges, DocumentPosition caret)
{
    QTextDocument *doc = story(caret.story);
    // A caret in an unknown story falls back to a default position in the main story.
    if (!doc) {
        caret = DocumentPosition{};
        doc = mainStory();
    }
    m_caretStory = caret.story;
    m_caret = QTextCursor(doc);
    m_caret.setPosition(std::clamp(caret.offset, 0, doc->characterCount() - 1));
    m_selections.clear();
    // Ranges in unknown stories are dropped.
    for (const DocumentRange &r : ranges) {
        if (QTextDocument *d = story(r.story))
            m_selections.append(track(d, r.story, r));
    }
    emit selectionChanged();
}

DocumentRange RichEditDocument::insertText(DocumentPosition position, const QString &text)
{
    QTextDocument *doc = story(position.story);
    if (!doc)
        return {position.story, position.offset, 0};
    QTextCursor c(doc);
    // The returned range starts at the clamped offset, and its length comes from how far the
    // cursor moved, not from the length of the text.
    const int start = std::clamp(position.offset, 0, doc->characterCount() - 1);
    c.setPosition(start);
    c.insertText(text, typingFormat(c));
    return {position.story, start, c.position() - start};
}

QTextCharFormat RichEditDocument::typingFormat(const QTextCursor &cursor)
{
    // QTextCursor::charFormat gives the format of the character before the cursor, so typing
    // continues the run to its left, minus the marks that belong only to that run.
    QTextCharFormat format = cursor.charFormat();
    format.clearProperty(QTextFormat::ObjectType);
    // Edits made here are not tracked: new text is nobody's insertion, even
    // inside another author's deleted run.
    format.clearProperty(ModelProperty::Revision);
    format.clearProperty(ModelProperty::FloatingObjectId);
    format.clearProperty(ModelProperty::ImageId);
    format.clearProperty(ModelProperty::NoteStory);
    format.clearProperty(ModelProperty::NoteCustomMark);
    if (!format.hasProperty(ModelProperty::FieldId) && !format.isAnchor())
        return format;
    // Inside a field result or a link the text joins it; at its end it
    // follows it, as word processors do.
    const QTextBlock block = cursor.block();
    // next is the cursor's offset in the block. When it is before the block's last position, a
    // character follows the cursor, and its fragment supplies the format on the right.
    const int next = cursor.position() - block.position();
    QTextCharFormat after;
    // At the end of a block, after stays empty, so any field or link ends there.
    if (next < block.length() - 1) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            if (f.position() <= cursor.position() &&
                cursor.position() < f.position() + f.length()) {
                after = f.charFormat();
                break;
            }
        }
    }
    // A field id or link carries over only when the character on the right shares it. Typing
    // inside a link joins it, and typing just after its last character does not.
    if (after.intProperty(ModelProperty::FieldId) != format.intProperty(ModelProperty::FieldId))
        format.clearProperty(ModelProperty::FieldId);
    if (after.anchorHref() != format.anchorHref()) {
        format.clearProperty(QTextFormat::IsAnchor);
        format.clearProperty(QTextFormat::AnchorHref);
        // The link's own look stays with the link.
        if (format.stringProperty(ModelProperty::CharacterStyle) == QLatin1String("Hyperlink")) {
            format.clearProperty(ModelProperty::CharacterStyle);
            format.clearProperty(QTextFormat::TextUnderlineStyle);
            format.clearProperty(QTextFormat::ForegroundBrush);
        }
    }
    return format;
}

void RichEditDocument::deleteRange(DocumentRange range)
{
    QTextDocument *doc = story(range.story);
    // Empty, negative-length or unknown-story ranges do nothing.
    if (!doc || range.length <= 0)
        return;
    const int last = doc->characterCount() - 1;
    QTextCursor c(doc);
    // Both ends are clamped the same way as in track.
    c.setPosition(std::clamp(range.start, 0, last));
    c.setPosition(std::clamp(range.end(), 0, last), QTextCursor::KeepAnchor);
    c.removeSelectedText();
}

void RichEditDocument::setHiddenTextShown(bool shown)
{
    if (shown == m_hiddenTextShown)
        return;
    // Only a real change updates the flag and emits the signal.
    m_hiddenTextShown = shown;
    emit hiddenTextShownChanged();
}

bool RichEditDocument::isSelectionInTable() const
{
    // Only the caret decides, not the other selections.
    return !m_caret.isNull() && m_caret.currentTable() != nullptr;
}

bool RichEditDocument::isSelectionInHeaderOrFooter() const
{
    const StoryKind k = storyKind(m_caretStory);
    return k == StoryKind::Header || k == StoryKind::Footer;
}

void RichEditDocument::notifyReset()
{
    // For use after the stories were filled directly: the cached sections, every story's own undo
    // stack and the shared history are all discarded, and the result counts as saved.
    m_sectionCacheValid = false;
    for (auto &[id, entry] : m_stories) {
        Q_UNUSED(id);
        entry.document->clearUndoRedoStacks();
    }
    m_undo.clear();
    m_undo.setClean();
    m_forcedModified = false;
    emitModifiedIfChanged();
    emit documentReset();
}

void RichEditDocument::takeContent(RichEditDocument &source)
{
    // Drops this document's history and cursors before its stories are replaced.
    m_undo.clear();
    m_caret = QTextCursor();
    m_selections.clear();
    for (auto it = m_stories.begin(); it != m_stories.end();)
        it = it->first == MainStoryId ? std::next(it) : m_stories.erase(it);

    // Every story moves over with its QTextDocument, the main story too, so
    // a large document is not copied again. The two main stories trade
    // places, so that `source` stays whole until it is cleared below.
    std::swap(m_stories[MainStoryId], source.m_stories[MainStoryId]);
    QTextDocument *previous = source.mainStory();
    disconnect(previous, nullptr, this, nullptr);
    source.connectStory(previous, StoryKind::Main);
    // Every non-main story moves over under its own id, and its entry is erased from the source.
    for (auto it = source.m_stories.begin(); it != source.m_stories.end();) {
        if (it->first == MainStoryId) {
            ++it;
            continue;
        }
        m_stories[it->first] = std::move(it->second);
        it = source.m_stories.erase(it);
    }
    // Stories now owned here are cut from the source's slots and connected to this object's undo
    // stack and section cache.
    for (auto &[id, entry] : m_stories) {
        disconnect(entry.document.get(), nullptr, &source, nullptr);
        connectStory(entry.document.get(), entry.kind);
    }
    m_nextStoryId = source.m_nextStoryId;

    m_sectionProps = std::move(source.m_sectionProps);
    m_finalSectionId = source.m_finalSectionId;
    m_nextSectionId = source.m_nextSectionId;
    m_sectionCacheValid = false;
    m_styles = std::move(source.m_styles);
    m_lists = std::move(source.m_lists);
    m_images = std::move(source.m_images);
    m_fields = std::move(source.m_fields);
    m_nextFieldId = source.m_nextFieldId;
    m_objects = std::move(source.m_objects);
    m_nextObjectId = source.m_nextObjectId;
    // Unlike the tables above it, revisions and settings are assigned, not moved.
    m_revisions = source.m_revisions;
    m_nextRevisionId = source.m_nextRevisionId;
    m_settings = source.m_settings;
    // Bookmarks and permissions track their stories, which are this
    // document's now.
    m_bookmarks = std::move(source.m_bookmarks);
    m_permissions = std::move(source.m_permissions);
    m_comments = std::move(source.m_comments);
    m_caretStory = MainStoryId;
    m_caret = QTextCursor(mainStory());
    // Layouts and views attached to the old main story move to the new one
    // before `source` clears it.
    emit mainStoryReplaced();
    // Clearing the source empties the old main story only after mainStoryReplaced has moved its
    // views away.
    source.clear();
    // The moved stories' undo steps cannot be replayed here, so history is reset and the result is
    // marked saved.
    notifyReset();
    emit sectionsChanged();
    emit settingsChanged();
    emit objectsChanged();
    emit selectionChanged();
}

// ---- section handles

int SectionCollection::count() const
{
    return m_document->sectionCount();
}

// which selects 0 left, 1 right, 2 top, and any other value bottom. Margins are stored in twips
// and converted to the document's measurement unit.
float SectionMargins::get(int which) const
{
    const PageMargins m = m_document->sectionProperties(m_section).margins;
    const int twips = which == 0 ? m.left : which == 1 ? m.right : which == 2 ? m.top : m.bottom;
    return float(fromTwips(twips, m_document->measurementUnit()));
}

void SectionMargins::set(int which, float value)
{
    SectionProperties p = m_document->sectionProperties(m_section);
    // Writes straight through applySectionProperties, so margin edits made here leave no undo
    // step.
    const int twips = toTwips(value, m_document->measurementUnit());
    int &slot = which == 0   ? p.margins.left
                : which == 1 ? p.margins.right
                : which == 2 ? p.margins.top
                             : p.margins.bottom;
    slot = twips;
    m_document->applySectionProperties(m_section, p);
}

// Each accessor forwards a fixed index to get or set: 0 left, 1 right, 2 top, 3 bottom.
float SectionMargins::left() const
{
    return get(0);
}
float SectionMargins::right() const
{
    return get(1);
}
float SectionMargins::top() const
{
    return get(2);
}
float SectionMargins::bottom() const
{
    return get(3);
}
void SectionMargins::setLeft(float value)
{
    set(0, value);
}
void SectionMargins::setRight(float value)
{
    set(1, value);
}
void SectionMargins::setTop(float value)
{
    set(2, value);
}
void SectionMargins::setBottom(float value)
{
    set(3, value);
}

} // namespace richedit
