/*
 * Holds the single catalogue, built on the first getInstance call.
 */
#include "service/ReadingPackages.h"

ReadingPackages& ReadingPackages::getInstance() {
    static ReadingPackages catalogue;
    return catalogue;
}
