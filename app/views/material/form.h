// A handle on a group of text fields, to validate every field at once and to
// save every field at once.
#pragma once

#include <QList>
#include <QPointer>
#include <QString>

#include <functional>

namespace arcavo::material {

class OutlinedTextField;

class Form {
public:
    // onSaved receives the field's current text when the form is saved;
    // a field without it is validated but saves nothing.
    void addField(OutlinedTextField* field, std::function<void(const QString&)> onSaved = {});

    // Validates every field, so that each failing one shows its message;
    // true when all passed.
    bool validate();
    void save();

private:
    struct Field {
        QPointer<OutlinedTextField> field;
        std::function<void(const QString&)> onSaved;
    };
    QList<Field> _fields;
};

} // namespace arcavo::material
