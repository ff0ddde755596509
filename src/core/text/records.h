#pragma once

// Document and the record operations that the pages run on it, each in its own file:
// - stringlist.h: TStringList, the list of lines, and how a file becomes lines and lines a file again;
// - recordstore.h: finding, reading, replacing and inserting one record by its key;
// - collect.h: one field of every line (the handling list);
// - sectionids.h: the IDs of a section (the vehicle list).

#include "text/collect.h"
#include "text/recordstore.h"
#include "text/sectionids.h"
#include "text/stringlist.h"
