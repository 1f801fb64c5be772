// Plain XML: the part of XML that pugixml, fast but lenient, reads exactly as
// the standard and QXmlStreamReader do. A document outside it is read by the
// streaming reader instead, which also names the place of any fault.
#pragma once

#include <QByteArrayView>

#include <cstddef>

namespace arcavo {

// True when the bytes, after an optional byte-order mark, are valid UTF-8
// holding only characters XML allows; when an XML declaration, if there is
// one, opens the document and says version 1.0 and UTF-8 (or no encoding);
// when the document has no other processing instruction, no comment, CDATA
// section or document type ("<?", "<!" and "]]>" appear nowhere else); and
// when every "&" begins one of XML's five entity references or a character
// reference to a character XML allows.
bool esXmlLlano(QByteArrayView bytes);

// Replaces the references of a text of a plain XML document by the characters
// they stand for, in place, and returns the text's new length; the UTF-8 of
// a character is never longer than a reference to it. A text that has no
// "&" is left as it is.
std::size_t sustituirReferencias(char* texto, std::size_t longitud);

} // namespace arcavo
