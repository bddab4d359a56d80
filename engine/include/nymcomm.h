/*
 * nymcomm.h - the speaker link engine's C interface.
 *
 * Handles. Every function except CommCreate and CommGetDLLVersion takes an
 * engine handle first: an index 0..254 into a process-wide table of engine
 * instances. A handle outside 0..254, or one whose slot holds no instance, is
 * invalid: the function then returns at once, changes nothing, and gives the
 * fixed "invalid" result named in its comment ("-" = no result).
 *
 * Slots. A speaker argument is a slot 0..17, equal to the speaker's device id
 * on the bus; slot 0 is the master. Getters give a fixed default for a slot of
 * 18 or more or an empty slot; setters ignore such slots.
 *
 * Threads. Everything runs on the caller's single thread; there are no locks.
 * Nothing happens between calls: CommOnTimer, called periodically, reads the
 * port, answers the bus token, sends changed values and handles replies.
 * Changes made through setters are sent by the next CommOnTimer.
 *
 * Blocking calls (they sleep on the engine's millisecond clock): CommConnect
 * (up to 2 s), CommProbeConnectFirst (2 s per port), CommProbeCom,
 * CommProbeSpecificCom (2 s per port), CommRefreshSpeakerEQ (about 5 s),
 * CommSendBqUpdate (up to 0.8 s), CommGetVersion (about 2 s) and
 * CommUploadFile (the whole upload). CommOnTimer waits at most the request
 * spacing (10 ms).
 *
 * Memory. The engine allocates only in CommCreate and frees in CommDestroy.
 * Pointers it returns stay valid until the next call on the same handle that
 * changes them, or CommDestroy. Buffers passed in stay the caller's.
 *
 * Ports. On Linux, COM n is the device named by the environment variable
 * NYM_COM<n> (for example NYM_COM3=/dev/pts/7) when it is set, otherwise the
 * n-th USB serial adapter (/dev/ttyUSB* then /dev/ttyACM*, in numeric order).
 */
#ifndef NYMCOMM_H
#define NYMCOMM_H

#include <stdbool.h>
#include <stdint.h>

#if defined(__cplusplus)
#define NYM_EXTERN_C extern "C"
#else
#define NYM_EXTERN_C
#endif

#if defined(__GNUC__)
#define NYM_API NYM_EXTERN_C __attribute__((visibility("default")))
#else
#define NYM_API NYM_EXTERN_C
#endif

/* Progress callback of CommUploadFile, called after every block. */
typedef void (*NymProgressFn)(void);
/* Callback of CommProbeConnectFirst, called with each port before it is tried. */
typedef void (*NymPortFn)(uint16_t port);

/* One upload result record (12 bytes). Records in use come first; the first
 * record whose lastBlock is negative ends the list. */
typedef struct NymUploadResult {
    uint32_t serial;    /* speaker serial (28 bits) */
    uint8_t status;     /* last reported status, 0xFF before any report */
    uint8_t reserved1;
    int16_t lastBlock;  /* -1 = not in use, else block counter at last report */
    uint8_t reserved2;  /* 0 */
    uint8_t reserved3[3];
} NymUploadResult;

/* ---- Lifecycle and identity ------------------------------------------- */

/* Creates an instance in the lowest free table slot and returns its handle;
 * 255 when all 255 slots are taken (255 is itself an invalid handle). */
NYM_API int32_t CommCreate(void);
/* Destroys the instance, closing its port; nothing is sent. Invalid: -. */
NYM_API void CommDestroy(int32_t h);
/* The engine version, 1.67. */
NYM_API float CommGetDLLVersion(void);
/* Sets the folder of Preset.ini (must end with '/'). Keeps at most 499
 * characters; NULL is ignored. Invalid: -. */
NYM_API void CommSetPath(int32_t h, const char *folder);
/* Sets the host serial (28 bits used), sent in the connect request. Invalid: -. */
NYM_API void CommSetMySerial(int32_t h, int32_t serial);
/* The host serial; 235678 by default. Invalid: 0. */
NYM_API int32_t CommGetMySerial(int32_t h);
/* The host's device id learned in the handshake; -1 before. Invalid: -1. */
NYM_API int8_t CommGetMyDeviceId(int32_t h);

/* ---- Timing configuration (milliseconds) ------------------------------ */

/* Longest silence tolerated while connected (default 8000). Invalid: - / 0. */
NYM_API void CommSetGlobalTimeout(int32_t h, uint32_t ms);
NYM_API int32_t CommGetGlobalTimeout(int32_t h);
/* Time the whole handshake may take (default 5000). Invalid: -. */
NYM_API void CommSetConnectTimeout(int32_t h, uint32_t ms);
/* Stored only; no timing depends on it. Invalid: -. */
NYM_API void CommSetProbeDelayTime(int32_t h, uint32_t ms);
/* Restarts the silence timer. Invalid: -. */
NYM_API void CommResetTimeout(int32_t h);
/* Pause after each upload block (default 100). Invalid: - / 0. */
NYM_API void CommSetPacketLatencyTime(int32_t h, uint32_t ms);
NYM_API int32_t CommGetPacketLatencyTime(int32_t h);
/* Upload listening base (reset to 10000 when an upload starts). Invalid: - / 0. */
NYM_API void CommSetGlobalUploadTimeout(int32_t h, uint32_t ms);
NYM_API int32_t CommGetGlobalUploadTimeout(int32_t h);

/* ---- Serial ports ------------------------------------------------------ */

/* Highest COM number 1..20 that could be opened, 0 if none. Counted once per
 * process; later calls, from any instance, return the same. Invalid: 0. */
NYM_API int32_t CommGetNumberOfPorts(int32_t h);
/* Writes "COM<port>" for ports 1..19 (truncated to size - 1 characters and
 * terminated); false for other ports or a size of 0 or less, writing nothing.
 * Invalid: false. */
NYM_API bool CommGetPortName(int32_t h, uint16_t port, char *buffer, int32_t size);
/* Line errors accumulated since the last clear (frame 0x08, overrun 0x02,
 * parity 0x04, break 0x10, receive buffer overrun 0x01). Invalid: 0 / -. */
NYM_API int32_t CommGetComPortErrorState(int32_t h);
NYM_API void CommClearComPortErrorState(int32_t h);
/* Always 1. Invalid: 0. */
NYM_API int32_t CommGetDefaultPort(int32_t h);
/* Stores nothing; always false. Invalid: false. */
NYM_API bool CommSetDefaultPort(int32_t h, uint16_t port);
/* First of ports 1..4 on which the bus token is seen within 2 s, 0 if none.
 * Blocks. Invalid: 0. */
NYM_API int32_t CommProbeCom(int32_t h);
/* Whether the bus token is seen on the port within 2 s. Blocks. Invalid: false. */
NYM_API bool CommProbeSpecificCom(int32_t h, uint16_t port);

/* ---- Connection, polling and commands ---------------------------------- */

/* Opens the port, waits up to 2 s for the bus token and starts the handshake;
 * CommOnTimer completes it. Invalid: false. */
NYM_API bool CommConnect(int32_t h, uint16_t port);
/* CommConnect on ports 1..CommGetNumberOfPorts, calling portFn (may be NULL)
 * before each; the first success goes to *port (0 if none). Invalid: false. */
NYM_API bool CommProbeConnectFirst(int32_t h, uint16_t *port, NymPortFn portFn);
/* Starts the non-blocking search: mode 0 port 1; 1 port 1 then scan; 2 the
 * given port; 3 the given port then scan; 4 scan from port 1. Invalid: false. */
NYM_API bool CommInitConnect(int32_t h, uint16_t port, uint32_t mode);
/* One step of the search; writes port, state (1..8) and handshake step.
 * True when connected (state 5). Invalid: false. */
NYM_API bool CommGetConnectState(int32_t h, uint16_t *port, uint32_t *state, uint32_t *step);
/* One tick of the link. False when not in run mode 3, when the handshake
 * timed out, when the bus has been silent longer than the global time-out,
 * or, on the very tick that notices it, when the port's device failed (an
 * unplugged adapter: CommGetComPortErrorState then has bit 0x8000), and on
 * every tick after that until the port is opened again. Invalid: false. */
NYM_API bool CommOnTimer(int32_t h);
/* Whether the link is established. Invalid: false. */
NYM_API bool CommIsConnected(int32_t h);
/* Drops the link and closes the port. Invalid: -. */
NYM_API void CommDisconnect(int32_t h);
/* 1 loader, 2 test, 3 normal; sends the run mode message when it changes.
 * Invalid: - / -1. */
NYM_API void CommSetRunMode(int32_t h, uint8_t mode);
NYM_API int8_t CommGetRunMode(int32_t h);
/* Asks the speaker for its 35 parameter words. Invalid: -. */
NYM_API void CommResolveSpeakerLocal(int32_t h, uint8_t speaker);
/* Reads the speaker's equaliser bands back; blocks up to about 5 s. Invalid: -. */
NYM_API void CommRefreshSpeakerEQ(int32_t h, uint8_t speaker);
/* Sends one set message (group, device, index, 14-bit value). Invalid: -. */
NYM_API void CommSendCommand(int32_t h, uint8_t group, uint8_t device, uint8_t index, int32_t value);
/* Sends a reset of the given kind; kinds 2 and 3 also reset the equalisers,
 * kind 3 the preset names. Invalid: -. */
NYM_API void CommResetSpeakers(int32_t h, int32_t kind, uint8_t speaker);
/* Gives the speaker a new role. Invalid: -. */
NYM_API void CommSetSpeakerName(int32_t h, uint8_t role, uint8_t speaker);
/* Fills the model with fictitious speakers, without a port. Invalid: -. */
NYM_API void CommSelectDemoSetup(int32_t h, uint32_t enable, uint32_t kind);
/* Number of speaker records in use. Invalid: 0. */
NYM_API int32_t CommGetSpeakerCount(int32_t h);
/* Read-and-clear: new global data arrived. Invalid: false. */
NYM_API bool CommIsSpeakerGlobalDataNew(int32_t h);
/* Read-and-clear: new local data arrived for the slot. Invalid: false. */
NYM_API bool CommIsSpeakerLocalDataNew(int32_t h, uint8_t speaker);
/* Marks the slot's local values for sending on the next tick. Invalid: -. */
NYM_API void CommSetSpeakerLocalDataNew(int32_t h, uint8_t speaker);

/* ---- Firmware ---------------------------------------------------------- */

/* Describes a .syx file in text (a line such as "Nym15 V1.05 2013/11/4", or
 * an error text) and writes its length. text must hold 256 bytes. True when
 * the date is plausible. A file CommUploadFile would refuse for its size or
 * kind (not a regular file, a header cut short, a payload longer than the
 * upload header's 21-bit length) gets an error text and false here too; only
 * a file of the bare 7-byte header is described and then refused by the
 * upload. Invalid: false. */
NYM_API bool CommGetFileInfo(int32_t h, const char *fileName, char *text, uint32_t *length);
/* Uploads the file to every speaker that registers; blocks for the whole
 * upload, calling progress (may be NULL) after every block. Returns the 18
 * result records. The file is checked before anything is sent: a file it
 * refuses sends nothing, opens no port and leaves the run mode as it was
 * (no record in use). When nobody registers, a loader-mode message sent
 * before is undone. When the block stream ends before the last block (an
 * abort, a failed device or write, a speaker's failure), every registered
 * speaker that reported no failure gets status 5 (block missing); a failed
 * device ends the stream at once. Invalid: NULL. */
NYM_API const NymUploadResult *CommUploadFile(int32_t h, const char *fileName, uint8_t typeFlag,
                                              uint8_t sendLoaderMode, uint8_t broadcast,
                                              uint32_t port, NymProgressFn progress);
/* Stops a running upload after the current block (call from progress). Invalid: -. */
NYM_API void CommAbortUpload(int32_t h);
/* Asks the speakers for their versions; blocks about 2 s. components receives
 * up to four (type, major, minor) triples. Invalid: false. */
NYM_API bool CommGetVersion(int32_t h, uint32_t *serial, uint32_t *major, uint32_t *minor,
                            uint8_t components[12], uint32_t port, uint8_t broadcast);

/* ---- Speaker identity -------------------------------------------------- */

/* Slot of the first speaker with the role, -1 if none. Invalid: -1. */
NYM_API int8_t CommGetSpeakerDevIDn(int32_t h, uint8_t role);
/* Slot of the first speaker with the serial, -1 if none. Invalid: -1. */
NYM_API int8_t CommGetSpeakerDevID(int32_t h, int32_t serial);
/* The speaker's setup word. Invalid: 0. */
NYM_API int32_t CommGetSpeakerSetupType(int32_t h, uint8_t speaker);
/* Model code. Invalid: 0. */
NYM_API uint8_t CommGetSpeakerType(int32_t h, uint8_t speaker);
/* Role number (0 = none). Invalid: 0. */
NYM_API uint8_t CommGetSpeakerName(int32_t h, uint8_t speaker);
/* Serial number, -1 for an empty slot. Invalid: -1. */
NYM_API int32_t CommGetSpeakerSerialNo(int32_t h, uint8_t speaker);
/* Master flag. Invalid: false. */
NYM_API bool CommSpeakerIsMaster(int32_t h, uint8_t speaker);
/* Setup type of the network (master's word 1). Invalid: - / -1. */
NYM_API void CommSetSetupType(int32_t h, uint32_t value);
NYM_API int32_t CommGetSetupType(int32_t h);

/* ---- Global parameters (the master's record) --------------------------- */

NYM_API bool CommGetFrontLock(int32_t h);                 /* invalid: false */
NYM_API bool CommGetStoreMasterVol(int32_t h);            /* invalid: false */
NYM_API bool CommGetSetupInPreset(int32_t h);             /* invalid: false */
NYM_API void CommSetFrontLock(int32_t h, uint8_t on);
NYM_API void CommSetStoreMasterVol(int32_t h, uint8_t on);
NYM_API void CommSetSetupInPreset(int32_t h, uint8_t on);
NYM_API int32_t CommGetBackLight(int32_t h);              /* invalid: 0 */
NYM_API int32_t CommGetSleepMode(int32_t h);              /* invalid: 0 */
NYM_API int32_t CommGetStandbyMode(int32_t h);            /* invalid: 0 */
NYM_API void CommSetBackLight(int32_t h, uint32_t value);
NYM_API void CommSetSleepMode(int32_t h, uint32_t value);
NYM_API void CommSetStandbyMode(int32_t h, uint32_t value);
/* Volume as attenuation in 0.1 dB steps (0 = 0 dB). Invalid: 0. */
NYM_API int32_t CommGetVolume(int32_t h);
NYM_API void CommSetVolume(int32_t h, uint32_t value);
/* which: 0 volume, 3 preset selector, 4..6 preset volumes. Invalid: 0. */
NYM_API int32_t CommGetStoredVolume(int32_t h, int32_t which);
NYM_API void CommSetStoredVolume(int32_t h, int32_t which, uint32_t value);
/* Mute mask: bit (role - 1). Invalid: 0. */
NYM_API int32_t CommGetGlobalMute(int32_t h);
NYM_API void CommSetGlobalMute(int32_t h, int32_t mask);

/* Volume in dB (the byte is ignored). Invalid: - / 0.0. */
NYM_API void CommSetVolumeFloat(int32_t h, float db, uint8_t ignored);
NYM_API float CommGetVolumeFloat(int32_t h, uint8_t ignored);
NYM_API void CommSetStoredVolumeFloat(int32_t h, int32_t which, float db, uint8_t ignored);
NYM_API float CommGetStoredVolumeFloat(int32_t h, int32_t which, uint8_t ignored);

/* ---- Per-speaker parameters (getters: invalid -1 unless noted) --------- */

NYM_API void CommSetSubPhase(int32_t h, uint32_t value, uint8_t speaker);
NYM_API int32_t CommGetSubPhase(int32_t h, uint8_t speaker);
NYM_API void CommSetLFEGain(int32_t h, uint32_t value, uint8_t speaker);
NYM_API int32_t CommGetLFEGain(int32_t h, uint8_t speaker);
NYM_API void CommSetLFELowPass(int32_t h, uint32_t value, uint8_t speaker);
NYM_API int32_t CommGetLFELowPass(int32_t h, uint8_t speaker);
NYM_API void CommSetLFEPhase(int32_t h, uint32_t value, uint8_t speaker);
NYM_API int32_t CommGetLFEPhase(int32_t h, uint8_t speaker);
NYM_API void CommSetAnalogGain(int32_t h, uint32_t value, uint8_t speaker);
NYM_API int32_t CommGetAnalogGain(int32_t h, uint8_t speaker);
NYM_API void CommSetTestSignal(int32_t h, uint32_t value, uint8_t speaker);
NYM_API int32_t CommGetTestSignal(int32_t h, uint8_t speaker);      /* invalid: 0 */
NYM_API void CommSetEQHi(int32_t h, uint32_t value, uint8_t speaker);
NYM_API int32_t CommGetEQHi(int32_t h, uint8_t speaker);
NYM_API void CommSetEQLo(int32_t h, uint32_t value, uint8_t speaker);
NYM_API int32_t CommGetEQLo(int32_t h, uint8_t speaker);
NYM_API void CommSetPosition(int32_t h, uint32_t value, uint8_t speaker);
NYM_API int32_t CommGetPosition(int32_t h, uint8_t speaker);
NYM_API void CommSetRelativeVal(int32_t h, uint32_t value, uint8_t speaker);
NYM_API int32_t CommGetRelativeVal(int32_t h, uint8_t speaker);
NYM_API void CommSetCalibVal(int32_t h, uint32_t value, uint8_t speaker);
NYM_API int32_t CommGetCalibVal(int32_t h, uint8_t speaker);
NYM_API void CommSetDelayVal(int32_t h, uint32_t value, uint8_t speaker);
NYM_API int32_t CommGetDelayVal(int32_t h, uint8_t speaker);
NYM_API void CommSetBassMgmtLvl(int32_t h, uint32_t value, uint8_t speaker);
NYM_API int32_t CommGetBassMgmtLvl(int32_t h, uint8_t speaker);     /* invalid: 0 */
NYM_API void CommSetWordSync(int32_t h, uint16_t value, uint8_t speaker);
NYM_API int32_t CommGetWordSync(int32_t h, uint8_t speaker);        /* invalid: 0 */

/* Float forms in dB: set stores floor(k * db + 0.5), k = -10 (-2 for EQ Hi/Lo);
 * get returns -value * 0.1 (0.5). Invalid: - / 0.1 (0.5). */
NYM_API void CommSetLFEGainFloat(int32_t h, float db, uint8_t speaker);
NYM_API float CommGetLFEGainFloat(int32_t h, uint8_t speaker);
NYM_API void CommSetEQHiFloat(int32_t h, float db, uint8_t speaker);
NYM_API float CommGetEQHiFloat(int32_t h, uint8_t speaker);
NYM_API void CommSetEQLoFloat(int32_t h, float db, uint8_t speaker);
NYM_API float CommGetEQLoFloat(int32_t h, uint8_t speaker);
NYM_API void CommSetRelativeValFloat(int32_t h, float db, uint8_t speaker);
NYM_API float CommGetRelativeValFloat(int32_t h, uint8_t speaker);
NYM_API void CommSetCalibValFloat(int32_t h, float db, uint8_t speaker);
NYM_API float CommGetCalibValFloat(int32_t h, uint8_t speaker);

/* EQ words 22 + band (band 0..4). */
NYM_API void CommSetEQ(int32_t h, uint32_t band, uint32_t value, uint8_t speaker);
NYM_API int32_t CommGetEQ(int32_t h, uint32_t band, uint8_t speaker);
/* Word 28: 1 while the host's equaliser coefficients are in force. */
NYM_API int32_t CommGetGlobalEq(int32_t h, uint8_t speaker);
/* The last parameter reply, word index 0..48, sign-extended. */
NYM_API int32_t CommGetParameter(int32_t h, uint8_t speaker, uint32_t index);
/* Mutes every speaker sharing this speaker's role. */
NYM_API void CommSetMute(int32_t h, uint8_t on, uint8_t speaker);
NYM_API bool CommGetMute(int32_t h, uint8_t speaker);                /* invalid: false */
/* selector 0, 1: parameter locks; 2: preset lock (14-bit masks). */
NYM_API void CommSetLock(int32_t h, uint16_t value, int32_t selector, uint8_t speaker);
NYM_API int32_t CommGetLock(int32_t h, int32_t selector, uint8_t speaker); /* invalid: 0 */

/* ---- Presets ----------------------------------------------------------- */

NYM_API void CommStorePreset(int32_t h, uint16_t preset, uint8_t speaker);
NYM_API void CommRecallPreset(int32_t h, uint16_t preset, uint8_t speaker);
/* Read-and-clear of the speaker's preset-changed flag. Invalid: 0. */
NYM_API int32_t CommIsPresetChanged(int32_t h, uint8_t speaker);
/* Current preset number. Invalid: 0. */
NYM_API int32_t CommGetCurrPreset(int32_t h, uint8_t speaker);
/* Names preset index 0..31 (name with its four-character prefix), writes
 * Preset.ini and sends user names (index < 15) to the master. Invalid: -. */
NYM_API void CommSetPresetName(int32_t h, const char *name, uint16_t index);
/* Copies the name of preset index 0..31 into buffer, at most size - 1
 * characters and a terminator; a size of 0 or less writes nothing. Invalid: -. */
NYM_API void CommGetPresetName(int32_t h, char *buffer, uint16_t index, int32_t size);
/* Restores the 32 default names and writes Preset.ini. Invalid: -. */
NYM_API void CommSetDefaultPresetNames(int32_t h);

/* ---- Backups (reserved; fixed results) --------------------------------- */

NYM_API uint32_t CommSaveBackup(int32_t h, uint32_t a, uint32_t b);          /* always 3 */
NYM_API uint32_t CommRecallBackup(int32_t h, uint32_t a);                    /* 1; invalid: 3 */
NYM_API bool CommReadBackupNote(int32_t h, uint32_t a, uint32_t b, uint32_t c); /* false */

/* ---- Equaliser bands (band 0..3; bad band or slot: false / 0) ---------- */

/* Rate family: 1 = 32/44.1/48 kHz, other = 64/88.2/96 kHz. */
NYM_API bool CommSetBqRate(int32_t h, uint16_t rate, uint8_t speaker);
NYM_API bool CommSetBqLevel(int32_t h, double db, uint16_t band, uint8_t speaker);
NYM_API bool CommSetBqWidth(int32_t h, double width, uint16_t band, uint8_t speaker);
NYM_API bool CommSetBqCFreq(int32_t h, double hz, uint16_t band, uint8_t speaker);
NYM_API bool CommSetBqSlope(int32_t h, uint16_t slope, uint16_t band, uint8_t speaker);
/* 0 off, 1 parametric, 2 notch, 3 low shelf, 4 high shelf, 5 low pass, 6 high pass. */
NYM_API bool CommSetBqFilterType(int32_t h, uint32_t type, uint16_t band, uint8_t speaker);
NYM_API double CommGetBqLevel(int32_t h, uint16_t band, uint8_t speaker);
NYM_API double CommGetBqWidth(int32_t h, uint16_t band, uint8_t speaker);
NYM_API double CommGetBqCFreq(int32_t h, uint16_t band, uint8_t speaker);
NYM_API int32_t CommGetBqSlope(int32_t h, uint16_t band, uint8_t speaker);
NYM_API int32_t CommGetBqFilterType(int32_t h, uint16_t band, uint8_t speaker);
/* Marks all four bands for the next per-band send. */
NYM_API void CommForceBqUpdate(int32_t h, uint8_t speaker);
/* on != 0: designs and sends the coefficients and switches them on;
 * on == 0: switches them off. Blocks up to 0.8 s. */
NYM_API void CommSendBqUpdate(int32_t h, uint8_t speaker, int32_t on);
/* Writes the band's coefficients at the highest stage rate, in the order
 * b0, b1, b2, a2, a1. Nothing is written for a bad band or slot. */
NYM_API void CommGetCoeffs(int32_t h, double coeffs[5], uint16_t band, uint8_t speaker);

#endif /* NYMCOMM_H */
