#pragma once

#include <QString>

// Where the label family is not installed, each font of it that the window first uses, at each
// size and in each script, makes Qt look for a stand-in: on Linux fontconfig sorts every
// installed font for it, and on Windows Qt reads the names of every installed font once. This
// finds the stand-in once, the first of the family's substitutes that is installed, which is the
// face the substitutes lead to, and the labels ask for it by its own name. Call it after
// substitute_label_family(); where the family is installed it changes nothing.
void name_label_face();

// The family the labels' fonts ask for: the label family, or where it is missing its stand-in.
QString label_face_family();
