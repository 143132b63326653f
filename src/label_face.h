#pragma once

#include <QString>

// Where the label family is not installed, each font of it that the window first uses, at each
// size and in each script, makes Qt look for a stand-in: on Linux fontconfig sorts every
// installed font for it, and on Windows Qt reads the names of every installed font once. This
// finds the stand-in once, the first of the family's substitutes that is installed, which is the
// face the substitutes lead to. Elsewhere than on Windows it gives the stand-in the label family
// as another name in Qt's font database, so that later look-ups find it at once. On Windows,
// whose GDI font engine would make another face of such a name, label_face_family() names the
// stand-in instead. Call it after substitute_label_family(); it does nothing where the family is
// installed.
void name_label_face();

// The family the labels' fonts ask for: the label family, or on Windows its stand-in.
QString label_face_family();
