/*
 * Holds the one set of platform services, built on the first call.
 */
#include "platform/Platform.h"

PlatformServices& Platform() {
    static PlatformServices services;
    return services;
}
