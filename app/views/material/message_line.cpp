#include "views/material/message_line.h"

#include "views/material/accessibility.h"

namespace arcavo::material {

MessageLine::MessageLine(QWidget* parent) : QLabel(parent)
{
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    QSizePolicy policy = sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    setSizePolicy(policy);
    hide();
}

void MessageLine::setMessage(const QString& message)
{
    if (message == text() && isHidden() == message.isEmpty())
        return;
    setText(message);
    if (message.isEmpty()) {
        hide();
        return;
    }
    // Hidden and shown again, a changed message appears anew to a screen
    // reader as to the eye.
    hide();
    show();
    announce(this);
}

} // namespace arcavo::material
