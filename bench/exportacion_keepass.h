// KeePass 2 XML exports of realistic entries for the import benchmarks.
#pragma once

#include <QByteArray>

namespace arcavo::bench {

// The XML KeePass 2 writes for n entries in 50 groups, two levels deep:
// each entry with times, auto-type, five standard strings (the password
// protected in memory), an e-mail field, a multi-line non-ASCII note with an
// escaped character on every fifth and two history versions on every tenth.
// About 1 KiB per entry; the same n always gives the same bytes.
QByteArray exportacionKeePass(int n);

} // namespace arcavo::bench
