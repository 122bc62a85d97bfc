#pragma once

namespace brimlode::app {

// The toolkit's own texts (file chooser, entry menu, about dialog) in the root's locale, German.
// The message catalogues are chosen by LANGUAGE, which gettext ignores under the C locale: there a
// German UTF-8 locale is taken for the messages when one is installed.
void useGermanToolkitTexts();

}  // namespace brimlode::app
