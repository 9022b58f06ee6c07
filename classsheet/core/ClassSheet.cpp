// The class sheet's logic lives in this folder's core files.
#include "classsheet/core/ClassSheet.h"
