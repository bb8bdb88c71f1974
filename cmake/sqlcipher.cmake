# SQLCipher 4 from the pinned amalgamation, as a static library on OpenSSL's libcrypto.
set(SQLCIPHER_DIR "${NIVORA_THIRD_PARTY}/sqlcipher/deps/sqlcipher-amalgamation")
if(NOT EXISTS "${SQLCIPHER_DIR}/sqlite3.c")
  message(FATAL_ERROR "SQLCipher amalgamation not found in ${SQLCIPHER_DIR}: run scripts/setup.sh first")
endif()

set(NIVORA_SQLCIPHER_DEFINES
  SQLITE_HAS_CODEC
  SQLCIPHER_CRYPTO_OPENSSL
  SQLITE_TEMP_STORE=2
  SQLITE_THREADSAFE=1
  SQLITE_EXTRA_INIT=sqlcipher_extra_init
  SQLITE_EXTRA_SHUTDOWN=sqlcipher_extra_shutdown
  SQLITE_OMIT_LOAD_EXTENSION
  # No log lines on standard error: the command line prints exactly the error text.
  SQLCIPHER_OMIT_DEFAULT_LOGGING
  SQLITE_DQS=0)

add_library(sqlcipher STATIC "${SQLCIPHER_DIR}/sqlite3.c")
target_include_directories(sqlcipher SYSTEM PUBLIC "${SQLCIPHER_DIR}")
target_compile_definitions(sqlcipher PUBLIC ${NIVORA_SQLCIPHER_DEFINES})
# The amalgamation uses uint64_t without including stdint.h on its own.
target_compile_options(sqlcipher PRIVATE -O2 -w -include stdint.h)
# The decrypted first page (its file change counter) through the library's own page reader;
# only the library itself needs the switch.
target_compile_definitions(sqlcipher PRIVATE SQLITE_ENABLE_DBPAGE_VTAB)
if(UNIX)
  # stdint.h comes first now, so the feature macros must be set before it.
  target_compile_definitions(sqlcipher PRIVATE _GNU_SOURCE)
endif()
set_target_properties(sqlcipher PROPERTIES POSITION_INDEPENDENT_CODE ON)
find_package(Threads REQUIRED)
target_link_libraries(sqlcipher PUBLIC OpenSSL::Crypto Threads::Threads ${CMAKE_DL_LIBS} m)
