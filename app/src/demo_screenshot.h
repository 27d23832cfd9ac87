// Screenshots of a shown form: what the display shows of its client area, as a PNG file.
#pragma once

#include <string>

class TCustomForm;

// Reads the form's window back from the display (its back buffer when it has no window) and writes it
// to File. False with the reason on failure.
bool WriteFormScreenshot(TCustomForm* Form, const std::string& File, std::string& Why);
