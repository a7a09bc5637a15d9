#include "shell/MakingItemsDrag.h"

// MakingItemsDrag adds nothing to the drag cycle of DragPiece.
