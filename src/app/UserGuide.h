#pragma once

#include <QString>

namespace tarvex::app {

// Where the window's web link leads: the product's web address when the build names one,
// otherwise the user's guide that is built and installed with the program. The guide is the
// build's own copy ("<program folder>doc/guide.html") when the program runs from the build, or
// the installed one ("<prefix>/share/doc/tarvex/guide.html", beside "<prefix>/share/tarvex/").
// Empty, and said on stderr, when neither an address nor a guide is there.
QString WebLinkAddress(const QString& programFolder);
// The same with the build's address given (empty: none was named).
QString WebLinkAddress(const QString& programFolder, const QString& productAddress);

}  // namespace tarvex::app
