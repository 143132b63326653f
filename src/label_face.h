#pragma once

// Where the label family is not installed, each font of it that the window first uses, at each
// size and in each script, makes Qt look for a stand-in: fontconfig sorts every installed font
// for the missing name, and on Windows Qt first reads the names of every installed font. This
// finds the stand-in once, in the order of the family's substitutes, and gives it the label
// family as another name in Qt's font database, so that each later look-up finds it at once.
// It changes no face: the stand-in is the first substitute that exists, which is also the face
// Qt would reach through the substitutes. Call it after substitute_label_family().
void name_label_face();
