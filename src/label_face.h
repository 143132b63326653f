#pragma once

// Where the label family is not installed, each font of it that the window first uses, at each
// size and in each script, makes Qt ask fontconfig for a stand-in, which sorts every installed
// font. This finds the stand-in once, the first of the family's substitutes that is installed,
// and gives it the label family as another name in Qt's font database, so that later look-ups
// find it at once; the face stays the one the substitutes lead to. It does nothing where the
// family is installed, and nothing on Windows (see src/CMakeLists.txt). Call it after
// substitute_label_family().
void name_label_face();
