#pragma once

class QWidget;

// The windows are laid out in pixels for "MS Sans Serif" at 8 points. Where that font is missing, this gives the
// window, and every control in it with a font of its own in that family, a stand-in of about the same width. Then
// each check box whose caption still runs past its right edge is widened into the free room up to the next column
// or its group box's edge, and where that room is too small, its caption is narrowed to fit.
void UseStandInFont(QWidget *window);
// The same for the window's fonts only; FitCaptions then fits the check boxes inside one part of it (a page of the
// editor, when that page is first shown: fitting measures each caption in fonts loaded for it).
void UseStandInFontOnly(QWidget *window);
void FitCaptions(QWidget *area);
