/*
 * Keeps text fields with their save callbacks and runs through them in the order added; save()
 * does not validate first.
 */
#include "views/material/form.h"

#include "views/material/outlined_text_field.h"

namespace arcavo::material {

void Form::addField(OutlinedTextField* field, std::function<void(const QString&)> onSaved)
{
    _fields.append({field, std::move(onSaved)});
}

bool Form::validate()
{
    bool valid = true;
    for (const Field& f : _fields)
        if (f.field && !f.field->validate())
            valid = false;
    return valid;
}

void Form::save()
{
    // A field deleted since it was added reads as null and is skipped.
    for (const Field& f : _fields)
        if (f.field && f.onSaved)
            f.onSaved(f.field->text());
}

} // namespace arcavo::material
