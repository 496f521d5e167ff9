/*
 * Symbolic links can be made here, so link cases always run.
 */
#include "support/Links.h"

namespace tarvex::test {

bool CanMakeLinks() {
    return true;
}

}  // namespace tarvex::test
