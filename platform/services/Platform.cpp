/*
 * Holds the process's one service table, its pointers null until filled.
 */
#include "platform/services/Platform.h"

PlatformServices& Platform() {
    static PlatformServices services;
    return services;
}
