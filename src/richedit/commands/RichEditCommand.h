#pragma once

#include <QAction>

namespace richedit {

class RichEditControl;
struct CommandState;

// One row of a command family's table: the class name the window design
// uses, the English caption and description (the localizer translates them
// by the keys "Command.<class>" and "Command.<class>.Description"), the
// theme icon, and what the family's class does with the row.
struct CommandRow
{
    const char *className;
    const char *caption;
    const char *description;
    const char *icon;
    int parameter = 0;
};

// An editor command: a QAction whose caption and description come from its
// row, whose state (enabled, checked, value) is refreshed from the one state
// snapshot taken per event-loop turn, and whose trigger runs execute(). It
// finds the editor it acts on itself: the focused one, else the only one.
class RichEditCommand : public QAction
{
    Q_OBJECT
public:
    RichEditCommand(const CommandRow &row, QObject *parent);
    ~RichEditCommand() override;

    QString className() const { return QLatin1String(m_row.className); }
    int parameter() const { return m_row.parameter; }
    RichEditControl *control() const;

    // Reads enabled, checked and value from the snapshot. The default is
    // enabled whenever there is an editor.
    virtual void update(const CommandState &state);
    // Runs the command on control(); failures throw Exception.
    virtual void execute() = 0;

    // Every command alive, for the once-per-event-loop refresh.
    static const QList<RichEditCommand *> &all();

private:
    void retranslate();
    CommandRow m_row;
};

} // namespace richedit
