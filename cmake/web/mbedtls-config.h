/* Mbed TLS for the browser build (scripts/web-deps.sh): only the modules the engine calls,
 * engine/platform/Crypto.cpp and Encoding.cpp. Installed as the library's mbedtls/config.h, so
 * the library and the code that includes its headers are built with the same one. */
#ifndef SPLATDASH_MBEDTLS_CONFIG_H
#define SPLATDASH_MBEDTLS_CONFIG_H

#define MBEDTLS_AES_C
#define MBEDTLS_CIPHER_MODE_CBC
#define MBEDTLS_MD_C
#define MBEDTLS_MD5_C
#define MBEDTLS_SHA256_C
#define MBEDTLS_BASE64_C

#include "mbedtls/check_config.h"

#endif
