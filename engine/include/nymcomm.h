/**
 * \file nymcomm.h
 * \brief The speaker link engine's C interface.
 *
 * The engine talks to one network of active speakers over one serial port:
 * it finds the network, learns which speakers it holds, keeps a record of
 * every speaker's settings, sends the changes a program makes and folds in
 * what the speakers report. It also designs the speakers' equaliser filters,
 * keeps the preset names and uploads firmware.
 *
 * Example: connect on COM1, list the speakers, set the volume, tick.
 *
 * \code
 *     #include <stdio.h>
 *     #include <unistd.h>
 *     #include "nymcomm.h"
 *
 *     int main(void) {
 *         int32_t h = CommCreate();
 *         if (h == 255) return 1;                    // no free instance
 *         CommSetPath(h, "./");                      // folder of Preset.ini
 *         if (!CommConnect(h, 1)) return 1;          // no bus token on COM1 within 2 s
 *         while (!CommIsConnected(h)) {              // the handshake runs in the ticks
 *             if (!CommOnTimer(h)) return 1;         // handshake timed out
 *             usleep(20000);
 *         }
 *         for (uint8_t s = 0; s < 18; ++s) {
 *             int32_t serial = CommGetSpeakerSerialNo(h, s);
 *             if (serial >= 0)
 *                 printf("slot %u: role %u, model %u, serial %d%s\n", (unsigned)s,
 *                        (unsigned)CommGetSpeakerName(h, s), (unsigned)CommGetSpeakerType(h, s),
 *                        (int)serial, CommSpeakerIsMaster(h, s) ? " (master)" : "");
 *         }
 *         CommSetVolumeFloat(h, -20.0f, 0);          // 20 dB down, for the whole network
 *         while (CommOnTimer(h)) {                   // false: connection lost
 *             if (CommIsSpeakerGlobalDataNew(h))
 *                 printf("volume %.1f dB\n", CommGetVolumeFloat(h, 0));
 *             usleep(20000);
 *         }
 *         CommDestroy(h);
 *         return 0;
 *     }
 * \endcode
 *
 * Handles. Every function except CommCreate and CommGetDLLVersion takes an
 * engine handle first: an index 0..254 into a process-wide table of engine
 * instances. A handle outside 0..254, or one whose slot holds no instance, is
 * invalid: the function then returns at once and changes nothing. A function
 * with a result then gives the value named "Invalid handle" in its comment.
 *
 * Slots. A speaker argument is a slot 0..17, equal to the speaker's device id
 * on the bus; slot 0 is the master, the speaker that answered the connect
 * request (a demo setup may flag another). Slots are bound by the connection
 * handshake (or a demo setup) and emptied by CommDisconnect. Getters give a
 * fixed default for a slot of 18 or more or an empty slot; setters ignore
 * such slots unless their comment says otherwise.
 *
 * Parameter words. Each speaker record holds 35 parameter words, index 0..34.
 * Network words are shared by the whole network; the engine keeps them in the
 * master's record and sends them to the master:
 *    0 volume, 1 setup, 2 bass management, 3 volume-preset selector,
 *    4..6 preset volumes 1..3, 8 bit fields (standby, sleep, backlight,
 *    flags), 9 mute mask, 10 current preset, 11 preset to store, 12 word clock,
 *    14 preset lock, 15 and 16 parameter locks.
 * Speaker words are each speaker's own and go to that speaker only:
 *    13 analog gain, 17 test signal, 18 delay, 19 calibration volume,
 *    20 relative volume, 21 clock source (read only), 22..26 EQ words (23 bass,
 *    26 treble), 27 error count (read only), 28 host equaliser in force,
 *    29 room position, 30 sub flags (read only; bit 1 (value 2) marks an
 *    "extended" speaker that keeps preset names and per-band equalisers),
 *    31 LFE low pass, 32 LFE phase, 33 LFE gain, 34 sub phase.
 * Levels travel as attenuation: volume words (0, 4..6, 19, 20, 33) in 0.1 dB
 * steps, positive = quieter (200 = -20 dB); bass and treble (23, 26) in
 * 0.5 dB steps with the same sign. The float forms convert from and to dB.
 * The engine does not range-check words: setters store the low 16 bits, the
 * wire carries the low 14 bits (-8192..8191), and codes such as position or
 * phase mean what the speakers make of them. Getters read the engine's record
 * (sign-extended from 16 bits), not the speaker; a reply from a speaker
 * overwrites the record, also a change not yet sent.
 *
 * Sending. Setters only change the record and mark it; the next CommOnTimer
 * on an established link sends each changed word in a set message of its
 * own, in ascending index order. A value set back before that tick sends nothing.
 * Functions that say they send "now" write to the port at once; with no port
 * open nothing goes out. Every write first waits until earlier output has
 * left the port (about 0.5 ms per byte at 19200 baud) and drops bytes the
 * driver does not take within 5 s; that wait is not repeated below.
 *
 * Threads. Everything runs on the caller's thread; there are no locks, so
 * call the engine from one thread at a time (the preset-name table is shared
 * by all instances). Nothing happens between calls: CommOnTimer, called
 * periodically (every 20 ms or so), reads the port, answers the bus token,
 * sends changes and handles replies.
 *
 * Blocking. Calls marked "Blocks" wait on the engine's millisecond clock:
 * CommConnect, CommProbeConnectFirst, CommProbeCom, CommProbeSpecificCom,
 * CommRefreshSpeakerEQ, CommSendBqUpdate, CommGetVersion and CommUploadFile.
 * CommOnTimer (during the handshake) and CommResolveSpeakerLocal wait at most
 * 10 ms, the spacing between two requests.
 * The preset-name calls read or rewrite a file.
 *
 * Memory. The engine allocates only in CommCreate and frees in CommDestroy.
 * The pointer CommUploadFile returns stays valid until CommDestroy. Buffers
 * passed in stay the caller's and are not kept.
 *
 * Ports. On Linux, COM n is the device named by the environment variable
 * NYM_COM\<n\> (for example NYM_COM3=/dev/pts/7) when it is set, otherwise the
 * n-th USB serial adapter (/dev/ttyUSB* then /dev/ttyACM*, in numeric order).
 * A port is opened exclusively, raw 8N1 at 19200 baud; a port held by anyone
 * else, also by another instance, does not open.
 */
#ifndef NYMCOMM_H
#define NYMCOMM_H

#include <stdbool.h>
#include <stdint.h>

/** C linkage for the exported functions, also when included from C++. */
#if defined(__cplusplus)
#define NYM_EXTERN_C extern "C"
#else
#define NYM_EXTERN_C
#endif

/** Marks an exported function of the engine. */
#if defined(__GNUC__)
#define NYM_API NYM_EXTERN_C __attribute__((visibility("default")))
#else
#define NYM_API NYM_EXTERN_C
#endif

/** Progress callback of CommUploadFile, called after every block.
 *  \ingroup firmware */
typedef void (*NymProgressFn)(void);
/** Callback of CommProbeConnectFirst, called with each port before it is tried.
 *  \ingroup connecting */
typedef void (*NymPortFn)(uint16_t port);

/** One upload result record (12 bytes). Records in use come first; the first
 * record whose lastBlock is negative ends the list.
 * \ingroup firmware */
typedef struct NymUploadResult {
    uint32_t serial;       /**< the speaker's serial number (28 bits) */
    uint8_t status;        /**< last status (NymUploadStatus): 0 updated, 1 no reply, 2 image
                                not for this speaker, 3 wrong address, 4 checksum error,
                                5 block missing, other: failed; 0xFF before any report */
    uint8_t reserved1;     /**< unused */
    int16_t lastBlock;     /**< -1 = not in use, else block counter at the last report */
    uint8_t reserved2;     /**< 0 */
    uint8_t reserved3[3];  /**< unused */
} NymUploadResult;

/**
 * \defgroup identity Instances and identity
 * @{
 */

/** Handle values. */
typedef enum NymHandleValue {
    NYM_NO_HANDLE = 255 /**< CommCreate's result when no instance could be made; itself an invalid handle */
} NymHandleValue;

/** Creates an engine instance in the lowest free table slot and returns its
 * handle 0..254; 255 (NYM_NO_HANDLE, itself an invalid handle) when all 255 slots are taken
 * or the instance cannot be allocated. The instance starts with no port open,
 * no speakers and run mode unset. */
NYM_API int32_t CommCreate(void);

/** Destroys the instance and frees its slot. Its port is closed; nothing is
 * sent to the speakers. */
NYM_API void CommDestroy(int32_t h);

/** The engine version as major.minor, 1.67. */
NYM_API float CommGetDLLVersion(void);

/** Sets the folder that holds Preset.ini. The file name is appended directly,
 * so the folder must end with '/'; the default, "", is the current directory.
 * At most 499 characters are kept; folder and file name together must stay
 * below 256 characters or the preset-name calls fail. NULL is ignored. */
NYM_API void CommSetPath(int32_t h, const char *folder);

/** Sets the host's serial number, sent in the connect request; only a connect
 * reply that carries it back is accepted. 28 bits are used. Default 235678. */
NYM_API void CommSetMySerial(int32_t h, int32_t serial);

/** The host's serial number as set. Invalid handle: 0. */
NYM_API int32_t CommGetMySerial(int32_t h);

/** The host's device id on the bus, assigned by the master in the handshake;
 * -1 before the first handshake, the last one after a disconnect.
 * Invalid handle: -1. */
NYM_API int8_t CommGetMyDeviceId(int32_t h);

/** @} */

/**
 * \defgroup timing Timing configuration (milliseconds)
 * @{
 */

/** Sets the longest bus silence tolerated on an established link (default
 * 8000): once no bus token has been answered for longer, CommOnTimer returns
 * false. */
NYM_API void CommSetGlobalTimeout(int32_t h, uint32_t ms);

/** The silence limit. Invalid handle: 0. */
NYM_API int32_t CommGetGlobalTimeout(int32_t h);

/** Sets the time the whole handshake may take, counted from the connect
 * request (default 5000). */
NYM_API void CommSetConnectTimeout(int32_t h, uint32_t ms);

/** Stores a probe delay (default 500). No timing depends on it. */
NYM_API void CommSetProbeDelayTime(int32_t h, uint32_t ms);

/** Restarts the silence timer, as if a bus token had just been answered. Call
 * it after a stall of the program's own, so that the stall is not taken for
 * silence. */
NYM_API void CommResetTimeout(int32_t h);

/** Sets the pause after each firmware upload block (default 100). */
NYM_API void CommSetPacketLatencyTime(int32_t h, uint32_t ms);

/** The pause after each upload block. Invalid handle: 0. */
NYM_API int32_t CommGetPacketLatencyTime(int32_t h);

/** Sets the upload listening base (default 10000). It has no effect on an
 * upload: CommUploadFile resets it to 10000 when it starts, and so does
 * everything that drops the link or enters run mode 3. */
NYM_API void CommSetGlobalUploadTimeout(int32_t h, uint32_t ms);

/** The upload listening base. Invalid handle: 0. */
NYM_API int32_t CommGetGlobalUploadTimeout(int32_t h);

/** @} */

/**
 * \defgroup ports Serial ports
 * @{
 */

/** Bits of the line-error mask of CommGetComPortErrorState. */
typedef enum NymPortError {
    NYM_PORT_ERROR_RX_OVERFLOW = 0x0001,  /**< the receive buffer overflowed */
    NYM_PORT_ERROR_OVERRUN = 0x0002,      /**< a character was overrun */
    NYM_PORT_ERROR_PARITY = 0x0004,       /**< parity error */
    NYM_PORT_ERROR_FRAMING = 0x0008,      /**< framing error */
    NYM_PORT_ERROR_BREAK = 0x0010,        /**< a break was received */
    NYM_PORT_ERROR_WRITE_CUT = 0x0100,    /**< a write was cut short after 5 s */
    NYM_PORT_ERROR_BUSY = 0x4000,         /**< an open failed: another program or instance holds the port */
    NYM_PORT_ERROR_DEVICE = 0x8000        /**< the device failed (unplugged) */
} NymPortError;

/** The highest COM number 1..20 whose device could be opened, 0 if none.
 * Counted once per process, on the first call (from any instance); later
 * calls return the same count. Ports held open at that moment, also by this
 * process, are not counted. Invalid handle: 0. */
NYM_API int32_t CommGetNumberOfPorts(int32_t h);

/** Writes "COM<port>" into buffer for ports 1..19, at most size - 1
 * characters and a terminator; whether a device exists is not checked.
 * Returns false, writing nothing, for other ports, a NULL buffer or a size
 * of 0 or less. Invalid handle: false. */
NYM_API bool CommGetPortName(int32_t h, uint16_t port, char *buffer, int32_t size);

/** Line errors of the instance's port (NymPortError bits) accumulated since
 * the last clear, over any number of opens: 0x01 receive buffer overflow, 0x02 overrun, 0x04
 * parity, 0x08 framing, 0x10 break, 0x0100 a write cut short after 5 s,
 * 0x4000 an open failed because another program (or another instance) holds
 * the port, 0x8000 the device failed (unplugged). Clear the mask before a
 * connect to learn why that connect failed. Pseudo-terminals report no line
 * errors. Invalid handle: 0. */
NYM_API int32_t CommGetComPortErrorState(int32_t h);

/** Clears the line-error mask. A failed device stays failed (CommOnTimer
 * false) until the port is closed or opened again. */
NYM_API void CommClearComPortErrorState(int32_t h);

/** Always 1. Invalid handle: 0. */
NYM_API int32_t CommGetDefaultPort(int32_t h);

/** Stores nothing; always false. Invalid handle: false. */
NYM_API bool CommSetDefaultPort(int32_t h, uint16_t port);

/** Listens on ports 1 to 4 in turn, up to 2 s each, for the bus token and
 * returns the first port where it is seen, 0 if none. Each port is closed
 * again. Uses the instance's own port: a link or handshake that runs, or a
 * port a search holds open, is ended first (CommDisconnect), so connect again
 * afterwards. Blocks up to 8 s. Invalid handle: 0. */
NYM_API int32_t CommProbeCom(int32_t h);

/** Whether the bus token is seen on the port within 2 s; the port is closed
 * again. Ends a running link first, as CommProbeCom does. Blocks up to 2 s.
 * Invalid handle: false. */
NYM_API bool CommProbeSpecificCom(int32_t h, uint16_t port);

/** @} */

/**
 * \defgroup connecting Connecting
 * @{
 */

/** Where the search of CommInitConnect looks (its mode argument). */
typedef enum NymSearchMode {
    NYM_SEARCH_PORT1 = 0,            /**< port 1 only */
    NYM_SEARCH_PORT1_THEN_ALL = 1,   /**< port 1, then the other ports */
    NYM_SEARCH_GIVEN = 2,            /**< the given port only */
    NYM_SEARCH_GIVEN_THEN_ALL = 3,   /**< the given port, then the other ports */
    NYM_SEARCH_ALL = 4               /**< every port from 1 */
} NymSearchMode;

/** States of the search that CommGetConnectState reports. */
typedef enum NymConnectState {
    NYM_CONNECT_IDLE = 1,              /**< not started, or nothing to try */
    NYM_CONNECT_LISTENING = 2,         /**< listening for the bus token on the given port */
    NYM_CONNECT_SCANNING = 3,          /**< listening while scanning the ports */
    NYM_CONNECT_HANDSHAKE = 4,         /**< token seen, handshake running */
    NYM_CONNECT_CONNECTED = 5,         /**< the link is established */
    NYM_CONNECT_NO_SPEAKERS = 6,       /**< no speakers found on any port tried */
    NYM_CONNECT_HANDSHAKE_FAILED = 7,  /**< the handshake failed */
    NYM_CONNECT_LOST = 8               /**< the connection was lost */
} NymConnectState;

/** Handshake steps that CommGetConnectState reports. */
typedef enum NymHandshakeStep {
    NYM_STEP_IDLE = 0,    /**< no handshake */
    NYM_STEP_FIRST = 1,   /**< the connect request went out; steps run up to NYM_STEP_LAST */
    NYM_STEP_LAST = 18,   /**< the last step, binding the network's speakers */
    NYM_STEP_DONE = 255   /**< the handshake is complete */
} NymHandshakeStep;

/** Sets run mode 3 (without sending it), opens the port (closing the
 * instance's open one) and listens for the bus token. When it comes, sends
 * the connect request and returns true: the handshake has begun, and
 * CommOnTimer completes it within the connect time-out (CommIsConnected then
 * becomes true). False, with the port closed, when the port does not open or
 * no token is seen within 2 s. Call CommDisconnect first when a link or a
 * handshake is running: the handshake does not start over on a running one.
 * Blocks up to 2 s. Invalid handle: false. */
NYM_API bool CommConnect(int32_t h, uint16_t port);

/** CommConnect on ports 1..CommGetNumberOfPorts in turn, calling portFn (may
 * be NULL) with each port before it is tried, until one succeeds. Writes that
 * port, or 0, to *port (may be NULL). Blocks up to 2 s per port.
 * Invalid handle: false. */
NYM_API bool CommProbeConnectFirst(int32_t h, uint16_t *port, NymPortFn portFn);

/** Starts the non-blocking search that CommGetConnectState drives (mode:
 * NymSearchMode). mode 0:
 * port 1; 1: port 1, then the other ports; 2: the given port; 3: the given
 * port, then the other ports; 4: every port from 1 (port is ignored in modes
 * 0, 1 and 4). When there is a port to try, drops any link (CommDisconnect),
 * opens the port, gives it 2 s and returns true. False, with search state 1,
 * when there is nothing to try: another mode, port 0 in mode 2, or a scan
 * while no port is counted. Invalid handle: false. */
NYM_API bool CommInitConnect(int32_t h, uint16_t port, uint32_t mode);

/** Advances the search by one step and reports it: *port the port being
 * tried or used, *state the search state (NymConnectState), *step the
 * handshake step (NymHandshakeStep: 0 idle,
 * 1..18 running, 255 done); any pointer may be NULL. States: 1 not started,
 * 2 listening on the given port, 3 listening while scanning, 4 token seen and
 * handshake running, 5 connected, 6 no speakers found on any port tried,
 * 7 handshake failed, 8 connection lost. While listening each call reads at
 * most one byte, so call it every few milliseconds. A port gets 2 s; a scan
 * then tries port 1 (port 2 when the first was port 1) and counts up to
 * CommGetNumberOfPorts. In states 4 and 5 each call is one CommOnTimer; call
 * it instead of CommOnTimer. States 1, 6, 7 and 8 stay until the next
 * CommInitConnect. True in state 5. Invalid handle: false. */
NYM_API bool CommGetConnectState(int32_t h, uint16_t *port, uint32_t *state, uint32_t *step);

/** @} */

/**
 * \defgroup link The link
 * @{
 */

/** Run modes of the speakers and the engine (CommSetRunMode). */
typedef enum NymRunMode {
    NYM_RUN_LOADER = 1,  /**< the speakers accept firmware */
    NYM_RUN_TEST = 2,    /**< the speakers run their test image */
    NYM_RUN_NORMAL = 3   /**< normal operation; the only mode in which CommOnTimer works */
} NymRunMode;

/** One tick of the link; call it periodically. Outside run mode 3 it does
 * nothing and returns false. Otherwise it reads what the port has, and then:
 * during the handshake it answers the bus token, sends the next request or
 * takes the awaited reply, returning true, or returns false once after the
 * connect time-out, having dropped the link (CommDisconnect); on an
 * established link it answers the bus token, sends the changed words, the
 * mute mask and each marked speaker's words, folds the replies into the
 * records and returns true. With no handshake running and no link (after
 * CommDisconnect or a time-out) it returns true and does nothing. Once no bus
 * token has been answered for longer than the global time-out, it returns
 * false and does nothing more, not even answer tokens that come back, until
 * CommResetTimeout or a new handshake; the link is not dropped. From the
 * tick that notices a failed device (an unplugged adapter: error bit 0x8000)
 * it returns false until the port is closed or opened again. During the
 * handshake it waits up to 10 ms between requests. Invalid handle: false. */
NYM_API bool CommOnTimer(int32_t h);

/** Whether the link is established: true from the tick after the handshake
 * completes until the link is dropped (CommDisconnect, CommInitConnect, run
 * mode 1 or 2, an upload, a version query or a probe). It stays true after a silence time-out or a failed
 * device; CommOnTimer's false result reports those. Invalid handle: false. */
NYM_API bool CommIsConnected(int32_t h);

/** Drops the link: closes the port (nothing is sent), empties every slot and
 * clears the pending network-word and mute sends, the pending request and
 * the upload records. The speaker count, the records' contents and the run
 * mode are kept. */
NYM_API void CommDisconnect(int32_t h);

/** Sets the run mode (NymRunMode): 1 loader (speakers accept firmware), 2 test, 3 normal
 * (the only mode in which CommOnTimer works). When mode differs from the
 * current one, a run-mode message with it goes now to device 0 (the master)
 * if a port is open. Then mode 1 or 2 while in mode 3 drops the link
 * (CommDisconnect), so the message still reaches the speakers of a running
 * link. Mode 3 from another mode clears the pending network-word and mute
 * sends and the upload records. Other values are sent the same way but leave
 * the engine's mode unchanged. To switch every speaker back to normal mode
 * when no link runs, see CommGetVersion. */
NYM_API void CommSetRunMode(int32_t h, uint8_t mode);

/** The run mode last set (1..3), -1 if never set. Invalid handle: -1. */
NYM_API int8_t CommGetRunMode(int32_t h);

/** @} */

/**
 * \defgroup speakers Speakers
 * @{
 */

/** Role numbers as the control program names them (CommGetSpeakerName). */
typedef enum NymRole {
    NYM_ROLE_NONE = 0,        /**< no role */
    NYM_ROLE_L_FRONT = 1,     /**< L Front */
    NYM_ROLE_R_FRONT = 2,     /**< R Front */
    NYM_ROLE_CENTER = 3,      /**< Center */
    NYM_ROLE_C_SUB = 4,       /**< (C) Sub */
    NYM_ROLE_L_SUR = 5,       /**< L Sur */
    NYM_ROLE_R_SUR = 6,       /**< R Sur */
    NYM_ROLE_C_SUR = 7,       /**< C Sur */
    NYM_ROLE_L_SUB = 8,       /**< L Sub */
    NYM_ROLE_R_SUB = 9,       /**< R Sub */
    NYM_ROLE_LS_CHAIN = 10,   /**< LsChain */
    NYM_ROLE_RS_CHAIN = 11,   /**< RsChain */
    NYM_ROLE_L_INNER = 12,    /**< L Inner */
    NYM_ROLE_R_INNER = 13,    /**< R Inner */
    NYM_ROLE_CUSTOM1 = 14,    /**< Custom1 */
    NYM_ROLE_CUSTOM2 = 15,    /**< Custom2 */
    NYM_ROLE_CUSTOM3 = 16,    /**< Custom3 */
    NYM_ROLE_CUSTOM4 = 17     /**< Custom4 */
} NymRole;

/** Reset kinds of CommResetSpeakers, as the control program uses them. */
typedef enum NymResetKind {
    NYM_RESET_SPEAKERS = 1,    /**< the speakers reset; nothing changes in the engine */
    NYM_RESET_EQUALISERS = 2,  /**< also sets the engine's equaliser bands back to the defaults */
    NYM_RESET_FULL = 3         /**< also restores the default preset names */
} NymResetKind;

/** The parameter words of a speaker record, by index (CommGetParameter,
 *  CommSetStoredVolume). */
typedef enum NymParameterWord {
    NYM_WORD_VOLUME = 0,            /**< volume (network) */
    NYM_WORD_SETUP = 1,             /**< setup (network) */
    NYM_WORD_BASS_MANAGEMENT = 2,   /**< bass management (network) */
    NYM_WORD_VOLUME_SELECTOR = 3,   /**< volume-preset selector (network) */
    NYM_WORD_PRESET_VOLUME1 = 4,    /**< preset volume 1 (network) */
    NYM_WORD_PRESET_VOLUME2 = 5,    /**< preset volume 2 (network) */
    NYM_WORD_PRESET_VOLUME3 = 6,    /**< preset volume 3 (network) */
    NYM_WORD_MODES = 8,             /**< standby, sleep, backlight and flags (network) */
    NYM_WORD_MUTE = 9,              /**< mute mask (network) */
    NYM_WORD_CURRENT_PRESET = 10,   /**< current preset (network) */
    NYM_WORD_STORE_PRESET = 11,     /**< preset to store (network) */
    NYM_WORD_WORD_CLOCK = 12,       /**< word clock (network) */
    NYM_WORD_ANALOG_GAIN = 13,      /**< analog gain */
    NYM_WORD_PRESET_LOCK = 14,      /**< preset lock (network) */
    NYM_WORD_PARAMETER_LOCK0 = 15,  /**< parameter lock 0 (network) */
    NYM_WORD_PARAMETER_LOCK1 = 16,  /**< parameter lock 1 (network) */
    NYM_WORD_TEST_SIGNAL = 17,      /**< test signal */
    NYM_WORD_DELAY = 18,            /**< delay */
    NYM_WORD_CALIBRATION = 19,      /**< calibration volume */
    NYM_WORD_RELATIVE = 20,         /**< relative volume */
    NYM_WORD_CLOCK_SOURCE = 21,     /**< clock source (read only) */
    NYM_WORD_EQ0 = 22,              /**< EQ word 0 */
    NYM_WORD_BASS = 23,             /**< bass shelf (EQ word 1) */
    NYM_WORD_EQ2 = 24,              /**< EQ word 2 */
    NYM_WORD_EQ3 = 25,              /**< EQ word 3 */
    NYM_WORD_TREBLE = 26,           /**< treble shelf (EQ word 4) */
    NYM_WORD_ERROR_COUNT = 27,      /**< error count (read only) */
    NYM_WORD_HOST_EQ = 28,          /**< host equaliser in force */
    NYM_WORD_POSITION = 29,         /**< room position */
    NYM_WORD_SUB_FLAGS = 30,        /**< sub flags (read only) */
    NYM_WORD_LFE_LOW_PASS = 31,     /**< LFE low pass */
    NYM_WORD_LFE_PHASE = 32,        /**< LFE phase */
    NYM_WORD_LFE_GAIN = 33,         /**< LFE gain */
    NYM_WORD_SUB_PHASE = 34         /**< sub phase */
} NymParameterWord;

/** Bit of word 30 (NYM_WORD_SUB_FLAGS) that marks an extended speaker. */
typedef enum NymSubFlag {
    NYM_SUB_FLAG_EXTENDED = 0x0002  /**< keeps preset names and per-band equalisers */
} NymSubFlag;

/** Number of speakers of the current set-up: after a handshake, 1 (the
 * master) plus the speakers it bound; after a demo setup, its speakers.
 * CommDisconnect empties the slots but keeps the count; test slots with
 * CommGetSpeakerSerialNo. Invalid handle: 0. */
NYM_API int32_t CommGetSpeakerCount(int32_t h);

/** Slot of the first speaker with the role number, searching slots 0 to
 * CommGetSpeakerCount - 1; -1 if none. Invalid handle: -1. */
NYM_API int8_t CommGetSpeakerDevIDn(int32_t h, uint8_t role);

/** Slot of the first speaker with the serial number, searching slots 0 to
 * CommGetSpeakerCount - 1; -1 if none. Invalid handle: -1. */
NYM_API int8_t CommGetSpeakerDevID(int32_t h, int32_t serial);

/** The speaker's serial number; -1 for an empty slot. Invalid handle: -1. */
NYM_API int32_t CommGetSpeakerSerialNo(int32_t h, uint8_t speaker);

/** The speaker's role number 0..127 (0 = none; NymRole). The control program names
 * roles 1..17 L Front, R Front, Center, (C) Sub, L Sur, R Sur, C Sur, L Sub,
 * R Sub, LsChain, RsChain, L Inner, R Inner, Custom1..Custom4. 0 for an empty
 * slot. Invalid handle: 0. */
NYM_API uint8_t CommGetSpeakerName(int32_t h, uint8_t speaker);

/** The speaker's model code 0..63 (NymSpeakerModel), the image type of its application firmware
 * (3 Nym15, 4 Nym6, ...; see CommGetFileInfo). 0 for an empty slot.
 * Invalid handle: 0. */
NYM_API uint8_t CommGetSpeakerType(int32_t h, uint8_t speaker);

/** The speaker's master flag: set for the master as it reports itself, and
 * for a demo setup's master. False for an empty slot. Invalid handle: false. */
NYM_API bool CommSpeakerIsMaster(int32_t h, uint8_t speaker);

/** Word 1 (setup) of the speaker's own record; 0 for an empty slot.
 * Invalid handle: 0. */
NYM_API int32_t CommGetSpeakerSetupType(int32_t h, uint8_t speaker);

/** Gives the speaker a new role number (low 7 bits): stores it in the record
 * and sends it now to the master, naming the slot. Only for a bound slot. */
NYM_API void CommSetSpeakerName(int32_t h, uint8_t role, uint8_t speaker);

/** Asks the speaker now for its 35 parameter words (waiting up to 10 ms for
 * the request spacing). A later CommOnTimer on an established link folds the
 * reply into the record; the getters then show it. Only for a bound slot. */
NYM_API void CommResolveSpeakerLocal(int32_t h, uint8_t speaker);

/** Read-and-clear flag: true once after a parameter reply (or front-panel
 * report) changed a network word of any speaker's record since the last
 * call. Reading it also clears every speaker's network latch, so a later
 * reply raises it only with a change of its own; a reply that changes
 * nothing leaves it as it is. Invalid handle: false. */
NYM_API bool CommIsSpeakerGlobalDataNew(int32_t h);

/** Read-and-clear flag of the slot. Each parameter reply of the speaker sets
 * it to the record's local latch, which a reply raises when it changes a
 * speaker word and which is lowered when word 34 is next sent to the
 * speaker. False for a slot of 18 or more. Invalid handle: false. */
NYM_API bool CommIsSpeakerLocalDataNew(int32_t h, uint8_t speaker);

/** Despite its name, marks the slot's words for sending: the next CommOnTimer
 * on an established link sends every word of the bound slot that differs
 * from what the speaker is known to hold. Slots of 18 or more are ignored. */
NYM_API void CommSetSpeakerLocalDataNew(int32_t h, uint8_t speaker);

/** Sends now one set message: device 0..127 (0x7F reaches every speaker),
 * group and index (7 bits each), value (low 14 bits). The records are not
 * changed. */
NYM_API void CommSendCommand(int32_t h, uint8_t group, uint8_t device, uint8_t index, int32_t value);

/** Resets speakers. For a bound slot, sends now a reset of the kind (low 7
 * bits; NymResetKind; the control program uses 1, 2 and 3) to the master, naming the slot;
 * what each kind resets is the speakers' business. Then, whether or not the
 * slot is bound: kinds 2 and 3 set the equaliser bands of every present
 * speaker back to the defaults in the engine (nothing sent), and kind 3 also
 * restores the default preset names and rewrites Preset.ini. */
NYM_API void CommResetSpeakers(int32_t h, int32_t kind, uint8_t speaker);

/** Replaces the set-up with fictitious speakers, without a port: every slot
 * is emptied, then slots 0 .. count - 1 are filled; nothing is sent and the
 * run mode is not changed. enable != 0 with kind 2 or 3: 9 speakers,
 * master in slot 2, setup 7; with kind 4: 6 speakers, master in slot 2,
 * setup 7; with any other kind: 6 speakers, master in slot 0, setup 4.
 * enable == 0: 2 speakers, master in slot 0, setup 2. Slot i gets role i + 1,
 * serial 999000 + i, all words 0 except word 1 (setup), and a model code by
 * kind for other roles / roles 5..7 / roles 4, 8, 9: kind 2: 20/21/32;
 * kind 3: 25/24/23 (role 4: 34); kind 4: 30/31/32; other kinds: 3/4/5. */
NYM_API void CommSelectDemoSetup(int32_t h, uint32_t enable, uint32_t kind);

/** @} */

/**
 * \defgroup network Network words (the master's record)
 * Setters change the master's record (slot 0) and do nothing without a
 * master unless noted; the next tick sends the change to the master, which
 * holds it for the whole network. Getters give 0 (false) without a master,
 * except CommGetSetupType.
 * @{
 */

/** Word 1, the setup code of the network. */
NYM_API void CommSetSetupType(int32_t h, uint32_t value);

/** Word 1 of the master; -1 without a master. Invalid handle: -1. */
NYM_API int32_t CommGetSetupType(int32_t h);

/** Word 0, the volume: attenuation in 0.1 dB steps (0 = 0 dB, 200 = -20 dB).
 * Without a master nothing is stored. */
NYM_API void CommSetVolume(int32_t h, uint32_t value);

/** Word 0 of the master. Invalid handle: 0. */
NYM_API int32_t CommGetVolume(int32_t h);

/** Volume in dB (0 = full, negative = quieter): stores floor(-10 * db + 0.5)
 * through CommSetVolume, so -12.5 becomes 125. The last argument is ignored. */
NYM_API void CommSetVolumeFloat(int32_t h, float db, uint8_t ignored);

/** Volume in dB: -(word 0) * 0.1. The last argument is ignored.
 * Invalid handle: 0.0. */
NYM_API float CommGetVolumeFloat(int32_t h, uint8_t ignored);

/** One of the volume words, by index which: 0 the volume, 3 the volume-preset
 * selector (0 none; 1..3 put preset volume 1..3 in force, and replies then
 * show it as the volume), 4..6 preset volumes 1..3 (0.1 dB steps as the
 * volume). Another which stores nothing. */
NYM_API void CommSetStoredVolume(int32_t h, int32_t which, uint32_t value);

/** The word which (0, 3, 4, 5 or 6) of the master; 0 for another which.
 * Invalid handle: 0. */
NYM_API int32_t CommGetStoredVolume(int32_t h, int32_t which);

/** The word which in dB, as CommSetVolumeFloat converts. The last argument is
 * ignored. */
NYM_API void CommSetStoredVolumeFloat(int32_t h, int32_t which, float db, uint8_t ignored);

/** The word which in dB: -(word) * 0.1. The last argument is ignored.
 * Invalid handle: 0.0. */
NYM_API float CommGetStoredVolumeFloat(int32_t h, int32_t which, uint8_t ignored);

/** Word 8 bits 0..2: standby mode 0..7 (higher bits of value are dropped). */
NYM_API void CommSetStandbyMode(int32_t h, uint32_t value);

/** Word 8 bits 0..2 of the master. Invalid handle: 0. */
NYM_API int32_t CommGetStandbyMode(int32_t h);

/** Word 8 bits 3..5: sleep mode 0..7 (higher bits of value are dropped). */
NYM_API void CommSetSleepMode(int32_t h, uint32_t value);

/** Word 8 bits 3..5 of the master. Invalid handle: 0. */
NYM_API int32_t CommGetSleepMode(int32_t h);

/** Word 8 bits 6..7: backlight 0..3 (higher bits of value are dropped). */
NYM_API void CommSetBackLight(int32_t h, uint32_t value);

/** Word 8 bits 6..7 of the master. Invalid handle: 0. */
NYM_API int32_t CommGetBackLight(int32_t h);

/** Word 8 bit 8: presets also store the setup (on != 0). */
NYM_API void CommSetSetupInPreset(int32_t h, uint8_t on);

/** Word 8 bit 8 of the master. Invalid handle: false. */
NYM_API bool CommGetSetupInPreset(int32_t h);

/** Word 8 bit 9: presets also store the master volume (on != 0). */
NYM_API void CommSetStoreMasterVol(int32_t h, uint8_t on);

/** Word 8 bit 9 of the master. Invalid handle: false. */
NYM_API bool CommGetStoreMasterVol(int32_t h);

/** Word 8 bit 10: the speakers' front panels are locked (on != 0). */
NYM_API void CommSetFrontLock(int32_t h, uint8_t on);

/** Word 8 bit 10 of the master. Invalid handle: false. */
NYM_API bool CommGetFrontLock(int32_t h);

/** @} */

/**
 * \defgroup network_slot Network words set through a slot
 * These write the word into the given slot's record and mark that record
 * for sending: for slot 0 the next tick sends the word to the master for the
 * whole network; for another slot it sends it to that speaker.
 * @{
 */

/** Lock selectors of CommSetLock and CommGetLock. */
typedef enum NymLockSelector {
    NYM_LOCK_PARAMETERS0 = 0,  /**< parameter lock mask, word 15 */
    NYM_LOCK_PARAMETERS1 = 1,  /**< parameter lock mask, word 16 */
    NYM_LOCK_PRESETS = 2       /**< preset lock mask, word 14 */
} NymLockSelector;

/** Word 2, bass management level code. */
NYM_API void CommSetBassMgmtLvl(int32_t h, uint32_t value, uint8_t speaker);

/** Word 2 of the slot; 0 for an empty slot. Invalid handle: 0. */
NYM_API int32_t CommGetBassMgmtLvl(int32_t h, uint8_t speaker);

/** Word 12, word-clock setting. For an empty slot nothing is stored, but the
 * master's record is marked. */
NYM_API void CommSetWordSync(int32_t h, uint16_t value, uint8_t speaker);

/** Word 12 of the slot; 0 for an empty slot. Invalid handle: 0. */
NYM_API int32_t CommGetWordSync(int32_t h, uint8_t speaker);

/** A lock mask (value & 0x3FFF) by selector (NymLockSelector): selector 0 word 15 and 1 word 16 (parameter
 * locks), 2 word 14 (preset lock). Another selector stores nothing but
 * marks the slot's record; an empty slot stores nothing and marks the
 * master's. */
NYM_API void CommSetLock(int32_t h, uint16_t value, int32_t selector, uint8_t speaker);

/** The lock mask of the selector (0, 1, 2) of the slot; 0 for another
 * selector or an empty slot. Invalid handle: 0. */
NYM_API int32_t CommGetLock(int32_t h, int32_t selector, uint8_t speaker);

/** Word 13, the speaker's analog gain code, set like the network words
 * above; the control program sets it through slot 0. */
NYM_API void CommSetAnalogGain(int32_t h, uint32_t value, uint8_t speaker);

/** Word 13 of the slot; -1 for an empty slot. Invalid handle: -1. */
NYM_API int32_t CommGetAnalogGain(int32_t h, uint8_t speaker);

/** @} */

/**
 * \defgroup speaker_words Speaker words
 * Setters change the slot's record and mark the slot; the next tick sends the
 * word to that speaker only. Getters give -1 for an empty slot unless noted.
 * The value meanings given are the control program's use of the words.
 * @{
 */

/** Room positions of word 29, as the control program uses them. */
typedef enum NymPosition {
    NYM_POSITION_NEUTRAL = 0,         /**< neutral */
    NYM_POSITION_WALL = 1,            /**< wall */
    NYM_POSITION_CORNER = 2,          /**< corner */
    NYM_POSITION_CONSOLE = 3,         /**< console */
    NYM_POSITION_CONSOLE_WALL = 4,    /**< console wall */
    NYM_POSITION_CONSOLE_CORNER = 5   /**< console corner */
} NymPosition;

/** Word 17, test signal code (bits for pink noise and the auxiliary signal). */
NYM_API void CommSetTestSignal(int32_t h, uint32_t value, uint8_t speaker);

/** Word 17 of the slot; 0 for an empty slot. Invalid handle: 0. */
NYM_API int32_t CommGetTestSignal(int32_t h, uint8_t speaker);

/** Word 18, delay as a distance in centimetres (the control program offers
 * 0..175). */
NYM_API void CommSetDelayVal(int32_t h, uint32_t value, uint8_t speaker);

/** Word 18 of the slot. Invalid handle: -1. */
NYM_API int32_t CommGetDelayVal(int32_t h, uint8_t speaker);

/** Word 19, calibration volume: attenuation in 0.1 dB steps. */
NYM_API void CommSetCalibVal(int32_t h, uint32_t value, uint8_t speaker);

/** Word 19 of the slot. Invalid handle: -1. */
NYM_API int32_t CommGetCalibVal(int32_t h, uint8_t speaker);

/** Word 19 in dB: stores floor(-10 * db + 0.5). */
NYM_API void CommSetCalibValFloat(int32_t h, float db, uint8_t speaker);

/** Word 19 in dB: -(word) * 0.1, so an empty slot gives +0.1.
 * Invalid handle: 0.1. */
NYM_API float CommGetCalibValFloat(int32_t h, uint8_t speaker);

/** Word 20, relative volume: attenuation in 0.1 dB steps. */
NYM_API void CommSetRelativeVal(int32_t h, uint32_t value, uint8_t speaker);

/** Word 20 of the slot. Invalid handle: -1. */
NYM_API int32_t CommGetRelativeVal(int32_t h, uint8_t speaker);

/** Word 20 in dB: stores floor(-10 * db + 0.5). */
NYM_API void CommSetRelativeValFloat(int32_t h, float db, uint8_t speaker);

/** Word 20 in dB: -(word) * 0.1, so an empty slot gives +0.1.
 * Invalid handle: 0.1. */
NYM_API float CommGetRelativeValFloat(int32_t h, uint8_t speaker);

/** EQ word 22 + band, band 0..4 (a larger band is ignored). Words 23 and 26
 * are bass and treble (see below); the control program uses 24 and 25 for
 * its X-curve choice. */
NYM_API void CommSetEQ(int32_t h, uint32_t band, uint32_t value, uint8_t speaker);

/** EQ word 22 + band of the slot; -1 for a band above 4.
 * Invalid handle: -1. */
NYM_API int32_t CommGetEQ(int32_t h, uint32_t band, uint8_t speaker);

/** Word 23, bass shelf: attenuation in 0.5 dB steps. */
NYM_API void CommSetEQLo(int32_t h, uint32_t value, uint8_t speaker);

/** Word 23 of the slot. Invalid handle: -1. */
NYM_API int32_t CommGetEQLo(int32_t h, uint8_t speaker);

/** Word 23 in dB: stores floor(-2 * db + 0.5), so +3 dB becomes -6. */
NYM_API void CommSetEQLoFloat(int32_t h, float db, uint8_t speaker);

/** Word 23 in dB: -(word) * 0.5, so an empty slot gives +0.5.
 * Invalid handle: 0.5. */
NYM_API float CommGetEQLoFloat(int32_t h, uint8_t speaker);

/** Word 26, treble shelf: attenuation in 0.5 dB steps. */
NYM_API void CommSetEQHi(int32_t h, uint32_t value, uint8_t speaker);

/** Word 26 of the slot. Invalid handle: -1. */
NYM_API int32_t CommGetEQHi(int32_t h, uint8_t speaker);

/** Word 26 in dB: stores floor(-2 * db + 0.5), so +3 dB becomes -6. */
NYM_API void CommSetEQHiFloat(int32_t h, float db, uint8_t speaker);

/** Word 26 in dB: -(word) * 0.5, so an empty slot gives +0.5.
 * Invalid handle: 0.5. */
NYM_API float CommGetEQHiFloat(int32_t h, uint8_t speaker);

/** Word 28 of the slot: 1 while the equaliser coefficients sent by
 * CommSendBqUpdate are in force in that speaker, 0 after they were switched
 * off. Per speaker, despite its name. Invalid handle: -1. */
NYM_API int32_t CommGetGlobalEq(int32_t h, uint8_t speaker);

/** Word 29, room position code (NymPosition; the control program uses 0..5: neutral,
 * wall, corner, console, console wall, console corner). */
NYM_API void CommSetPosition(int32_t h, uint32_t value, uint8_t speaker);

/** Word 29 of the slot. Invalid handle: -1. */
NYM_API int32_t CommGetPosition(int32_t h, uint8_t speaker);

/** Word 31, LFE low pass (the control program uses 0 off, 1 on). */
NYM_API void CommSetLFELowPass(int32_t h, uint32_t value, uint8_t speaker);

/** Word 31 of the slot. Invalid handle: -1. */
NYM_API int32_t CommGetLFELowPass(int32_t h, uint8_t speaker);

/** Word 32, LFE polarity (the control program uses 0 and 1). */
NYM_API void CommSetLFEPhase(int32_t h, uint32_t value, uint8_t speaker);

/** Word 32 of the slot. Invalid handle: -1. */
NYM_API int32_t CommGetLFEPhase(int32_t h, uint8_t speaker);

/** Word 33, LFE gain: attenuation in 0.1 dB steps. */
NYM_API void CommSetLFEGain(int32_t h, uint32_t value, uint8_t speaker);

/** Word 33 of the slot. Invalid handle: -1. */
NYM_API int32_t CommGetLFEGain(int32_t h, uint8_t speaker);

/** Word 33 in dB: stores floor(-10 * db + 0.5). */
NYM_API void CommSetLFEGainFloat(int32_t h, float db, uint8_t speaker);

/** Word 33 in dB: -(word) * 0.1, so an empty slot gives +0.1.
 * Invalid handle: 0.1. */
NYM_API float CommGetLFEGainFloat(int32_t h, uint8_t speaker);

/** Word 34, sub phase in degrees (the control program offers 0..180). */
NYM_API void CommSetSubPhase(int32_t h, uint32_t value, uint8_t speaker);

/** Word 34 of the slot. Invalid handle: -1. */
NYM_API int32_t CommGetSubPhase(int32_t h, uint8_t speaker);

/** Word index 0..48 (NymParameterWord) of the speaker's last full parameter reply (or demo
 * setup), sign-extended: what the speaker reported, not what was set since.
 * 35..48 are read-only extras (debug flag, write counter, calibration values)
 * that no request of the engine fills; they read 0 unless a speaker's
 * identity reply reached them. -1 for a larger index or an empty slot, which
 * is also a possible value. Invalid handle: -1. */
NYM_API int32_t CommGetParameter(int32_t h, uint8_t speaker, uint32_t index);

/** @} */

/**
 * \defgroup mute Mute
 * Word 9 is the network's mute mask: bit (role - 1) mutes the speakers with
 * that role. The wire carries 14 bits, so only roles 1..14 can be muted in
 * the speakers (roles 15 and 16 only in the engine's records); roles above
 * 16 have no bit.
 * @{
 */

/** Mutes (on != 0) or unmutes every bound speaker that has the same role as
 * the slot's speaker (a speaker without a role changes nothing). The next
 * tick sends the mask of the muted roles to the master as word 9. Only for a
 * bound slot. */
NYM_API void CommSetMute(int32_t h, uint8_t on, uint8_t speaker);

/** Whether the slot's speaker is muted; false for a speaker without a role or
 * an empty slot. Invalid handle: false. */
NYM_API bool CommGetMute(int32_t h, uint8_t speaker);

/** Mutes every bound speaker with a role whose bit (role - 1) is set in mask
 * and unmutes the others; the master's word 9 becomes mask (when the master
 * has a role). The next tick sends the mask of the roles now muted, which
 * holds only the roles present. */
NYM_API void CommSetGlobalMute(int32_t h, int32_t mask);

/** Word 9 of the master, sign-extended (the mask as last set or reported).
 * Invalid handle: 0. */
NYM_API int32_t CommGetGlobalMute(int32_t h);

/** @} */

/**
 * \defgroup presets Presets
 * Presets are numbered 1..32; preset n has name entry n - 1. Entries 0..14
 * are user presets, 15..31 factory presets. Each name carries the preset
 * number as a four-character prefix ("#1  " .. "#9  ", "#10 " .. "#32 ").
 * Default names: "#1  User" to "#15 User", then "#16 Neutral",
 * "#17 BassMgt 50Hz", "#18 BassMgt 80Hz", "#19 BassMgt Ext.50",
 * "#20 BassMgt Ext.80", "#21 BassMgt THXSim", "#22 BassMgt SC120",
 * "#23 Cinema Flat", "#24 Cine X-curve1", "#25 Cine X-curve2",
 * "#26 Cinema X-50Hz", "#27 Cinema X-80Hz", "#28 Cine  X-SC120",
 * "#29 Cinema 80Hz", "#30 Cinema SC120", "#31 OB Van SC120", "#32 Neutral".
 *
 * The preset-name table. The 32 names live in one table shared by every
 * instance of the process, and on disk in Preset.ini, 32 lines of names in
 * the instance's folder (CommSetPath). CommGetPresetName and
 * CommSetPresetName read that instance's file into the table before they
 * act, so instances with different folders see their own names; every change
 * rewrites the file (through a temporary file renamed over it, synced to
 * disk). A file of 4096 bytes or more is refused. Factory names always read
 * as the defaults. While connecting to an extended master, the names it
 * reports (presets 1..5) are written into the table and the file. File
 * errors are not reported.
 * @{
 */

/** Stores the preset number in word 11 for sending and makes it the current
 * preset (word 10, not sent): the next tick tells the slot's speaker (for
 * slot 0 the network) to store its settings as that preset; 0 sends nothing.
 * An empty slot stores nothing. */
NYM_API void CommStorePreset(int32_t h, uint16_t preset, uint8_t speaker);

/** Recalls a preset: sets word 10 to the preset number and raises the slot's
 * preset-changed flag; the next tick sends it to the slot's speaker (for
 * slot 0 the network; 0 sends nothing). Also sets every
 * present speaker's equaliser bands back to the defaults in the engine
 * (nothing sent). An empty slot changes nothing. */
NYM_API void CommRecallPreset(int32_t h, uint16_t preset, uint8_t speaker);

/** Word 10 of the slot, the current preset number; 0 for an empty slot.
 * Invalid handle: 0. */
NYM_API int32_t CommGetCurrPreset(int32_t h, uint8_t speaker);

/** Read-and-clear: 1 when the slot's current preset changed (by a reply or
 * CommRecallPreset) since the last call, else 0; 0 for an empty slot.
 * Invalid handle: 0. */
NYM_API int32_t CommIsPresetChanged(int32_t h, uint8_t speaker);

/** Names preset entry index 0..31: name (with its prefix, at most 255
 * characters; control characters become spaces) replaces the entry, and
 * Preset.ini is rewritten (with the defaults for the other entries when the
 * file could not be read). For a user preset it also sends now the 15
 * characters after the prefix to an extended master. NULL name or an index
 * above 31 does nothing. */
NYM_API void CommSetPresetName(int32_t h, const char *name, uint16_t index);

/** Copies the name of preset entry index 0..31 into buffer, at most size - 1
 * characters and a terminator: user names from Preset.ini when it can be
 * read (an entry the file lacks reads empty), otherwise (and for factory
 * presets) the default names. Writes nothing
 * for a NULL buffer, a size of 0 or less or an index above 31. */
NYM_API void CommGetPresetName(int32_t h, char *buffer, uint16_t index, int32_t size);

/** Restores the 32 default names and rewrites Preset.ini. Nothing is sent. */
NYM_API void CommSetDefaultPresetNames(int32_t h);

/** @} */

/**
 * \defgroup equaliser Equaliser bands
 * Every speaker has four bands (band 0..3) that the host designs. A band has
 * a filter type, a frequency (Hz), a width, a slope and a level (dB); its
 * defaults are band 0 low shelf 100 Hz, 1 parametric 500 Hz, 2 parametric
 * 2 kHz, 3 high shelf 10 kHz, all 0 dB, width 1, slope 9. Each band is held
 * once per stage, the three sample rates of the speaker's rate family:
 * 32000, 44100, 48000 Hz after CommSetBqRate with rate code 1, 64000, 88200,
 * 96000 Hz at first, after another code and after every reset of the bands
 * (CommRecallPreset, CommResetSpeakers kinds 2 and 3). Getters and
 * CommGetCoeffs report stage 2 (48000 or 96000 Hz). Nothing is sent until
 * CommSendBqUpdate; a band changed since it was last sent (or read back) is
 * "pending". Setters return false, and getters 0, for a band of 4 or more or
 * an empty slot.
 * @{
 */

/** Filter types of an equaliser band (CommSetBqFilterType). */
typedef enum NymFilterType {
    NYM_FILTER_OFF = 0,         /**< off */
    NYM_FILTER_PARAMETRIC = 1,  /**< parametric */
    NYM_FILTER_NOTCH = 2,       /**< notch (a true notch below -140 dB) */
    NYM_FILTER_LOW_SHELF = 3,   /**< low shelf */
    NYM_FILTER_HIGH_SHELF = 4,  /**< high shelf */
    NYM_FILTER_LOW_PASS = 5,    /**< low pass */
    NYM_FILTER_HIGH_PASS = 6    /**< high pass */
} NymFilterType;

/** Rate codes of CommSetBqRate. */
typedef enum NymRateCode {
    NYM_RATE_48K = 1,  /**< 32000, 44100 and 48000 Hz */
    NYM_RATE_96K = 2   /**< 64000, 88200 and 96000 Hz (as any code other than 1) */
} NymRateCode;

/** Equaliser sizes. */
typedef enum NymEqualiserSize {
    NYM_EQ_BANDS = 4,  /**< bands per speaker */
    NYM_COEFFS = 5     /**< coefficients per band (CommGetCoeffs) */
} NymEqualiserSize;

/** Sets the rate family of every band: rate code 1 or any other (see above;
 * NymRateCode).
 * Bands become pending when the code differs from the one in force (0 at
 * first and after a reset of the bands). True for a bound slot.
 * Invalid handle: false. */
NYM_API bool CommSetBqRate(int32_t h, uint16_t rate, uint8_t speaker);

/** Sets the band's filter type (NymFilterType): 0 off, 1 parametric, 2 notch (a true notch
 * below -140 dB), 3 low shelf, 4 high shelf, 5 low pass, 6 high pass. False
 * for another type. Invalid handle: false. */
NYM_API bool CommSetBqFilterType(int32_t h, uint32_t type, uint16_t band, uint8_t speaker);

/** Sets the band's centre or corner frequency in Hz, 0 up to half the sample
 * rate. A stage whose half rate is exceeded keeps its old value and the
 * result is false (above 16000 Hz with rate code 1, above 32000 Hz
 * otherwise), while the other stages take the value. Invalid handle: false. */
NYM_API bool CommSetBqCFreq(int32_t h, double hz, uint16_t band, uint8_t speaker);

/** Sets the band's width: bandwidth in octaves for types 1 and 2, damping
 * (1/Q) for types 5 and 6; 0 or more. Invalid handle: false. */
NYM_API bool CommSetBqWidth(int32_t h, double width, uint16_t band, uint8_t speaker);

/** Sets the band's shelf slope (types 3 and 4) in dB per octave, 0..32767.
 * Invalid handle: false. */
NYM_API bool CommSetBqSlope(int32_t h, uint16_t slope, uint16_t band, uint8_t speaker);

/** Sets the band's level in dB, any value (types 1..4; 0 dB is flat).
 * Invalid handle: false. */
NYM_API bool CommSetBqLevel(int32_t h, double db, uint16_t band, uint8_t speaker);

/** The band's filter type. Invalid handle: 0. */
NYM_API int32_t CommGetBqFilterType(int32_t h, uint16_t band, uint8_t speaker);

/** The band's frequency in Hz. Invalid handle: 0.0. */
NYM_API double CommGetBqCFreq(int32_t h, uint16_t band, uint8_t speaker);

/** The band's width. Invalid handle: 0.0. */
NYM_API double CommGetBqWidth(int32_t h, uint16_t band, uint8_t speaker);

/** The band's slope. Invalid handle: 0. */
NYM_API int32_t CommGetBqSlope(int32_t h, uint16_t band, uint8_t speaker);

/** The band's level in dB. Invalid handle: 0.0. */
NYM_API double CommGetBqLevel(int32_t h, uint16_t band, uint8_t speaker);

/** Writes the band's coefficients at stage 2 of the rate family in force
 * (48000 Hz, or 96000 Hz: see above), in the order b0, b1, b2, a2, a1, of
 * H(z) = (b0 + b1/z + b2/z^2) / (1 + a1/z + a2/z^2). A design that is not
 * sound (not finite, or unstable) gives unity: 1, 0, 0, 0, 0. Nothing is
 * written for a bad band or slot or a NULL coeffs. */
NYM_API void CommGetCoeffs(int32_t h, double coeffs[5], uint16_t band, uint8_t speaker);

/** Marks all four bands pending, so that the next per-band send carries every
 * band. */
NYM_API void CommForceBqUpdate(int32_t h, uint8_t speaker);

/** on != 0: designs all bands at all stages and sends now the fixed-point
 * coefficients, then word 28 = 1 (the speaker uses them). An extended
 * speaker gets one message per pending band, with 100 ms before and after
 * each, and its pending flags are cleared; another speaker gets the whole
 * table in one message and a 50 ms pause. If any design is not sound,
 * nothing at all is sent. on == 0: sends now word 28 = 0 (the speaker's own
 * equaliser again). Only for a bound slot. Blocks up to 0.8 s. */
NYM_API void CommSendBqUpdate(int32_t h, uint8_t speaker, int32_t on);

/** Reads the four bands back from an extended speaker, replacing the engine's
 * settings and clearing the pending flags: asks up to 5 times and runs
 * CommOnTimer every 100 ms (up to 10 times per request) until the bands
 * arrive; the result is not reported. Needs an established link; does
 * nothing for another speaker. Blocks up to about 5.2 s. */
NYM_API void CommRefreshSpeakerEQ(int32_t h, uint8_t speaker);

/** @} */

/**
 * \defgroup firmware Firmware
 * A firmware file (.syx) is a 7-byte header (image type, major, minor, year
 * high, year low, month, day) followed by the image. Image types: 0 Fpga,
 * 1 Boot, 2 Test, 3 and up the application of a speaker model, named after
 * it (3 Nym15, 4 Nym6, 5 Keel1, 6 Keel2, 7 Keel4, 8 Nym20, 9 Nym12,
 * 10 Nym25, 12 Keel12, 13 Keel24, 20 Oval10, 21 Oval8, 23 QR12 xLP,
 * 24 Vernier6, 25 Vernier8, 30 Kyte DC3, 31 Kyte DCC, 32 QR212 xLP,
 * 33 Kyte DC1, 34 QR112 xLP; any other: Appl). Each type has a region, the
 * largest image the speakers take: Fpga 4096 bytes, Boot 16384, Test 40960,
 * every other type 90112. Uploads and version queries open the given port
 * themselves, without a handshake, and close it at the end; connect again
 * afterwards.
 * @{
 */

/** Image types of a firmware file's header. Types 3 and up are the
 *  application of a speaker model (NymSpeakerModel). */
typedef enum NymImageType {
    NYM_IMAGE_FPGA = 0,              /**< Fpga, region 4096 bytes */
    NYM_IMAGE_BOOT = 1,              /**< Boot, region 16384 bytes */
    NYM_IMAGE_TEST = 2,              /**< Test, region 40960 bytes */
    NYM_IMAGE_FIRST_APPLICATION = 3  /**< the first application type, region 90112 bytes */
} NymImageType;

/** Speaker model codes (CommGetSpeakerType), the image types of their
 *  application firmware. */
typedef enum NymSpeakerModel {
    NYM_MODEL_NYM15 = 3,       /**< Nym15 */
    NYM_MODEL_NYM6 = 4,        /**< Nym6 */
    NYM_MODEL_KEEL1 = 5,       /**< Keel1 */
    NYM_MODEL_KEEL2 = 6,       /**< Keel2 */
    NYM_MODEL_KEEL4 = 7,       /**< Keel4 */
    NYM_MODEL_NYM20 = 8,       /**< Nym20 */
    NYM_MODEL_NYM12 = 9,       /**< Nym12 */
    NYM_MODEL_NYM25 = 10,      /**< Nym25 */
    NYM_MODEL_KEEL12 = 12,     /**< Keel12 */
    NYM_MODEL_KEEL24 = 13,     /**< Keel24 */
    NYM_MODEL_OVAL10 = 20,     /**< Oval10 */
    NYM_MODEL_OVAL8 = 21,      /**< Oval8 */
    NYM_MODEL_QR12_XLP = 23,   /**< QR12 xLP */
    NYM_MODEL_VERNIER6 = 24,   /**< Vernier6 */
    NYM_MODEL_VERNIER8 = 25,   /**< Vernier8 */
    NYM_MODEL_KYTE_DC3 = 30,   /**< Kyte DC3 */
    NYM_MODEL_KYTE_DCC = 31,   /**< Kyte DCC */
    NYM_MODEL_QR212_XLP = 32,  /**< QR212 xLP */
    NYM_MODEL_KYTE_DC1 = 33,   /**< Kyte DC1 */
    NYM_MODEL_QR112_XLP = 34   /**< QR112 xLP */
} NymSpeakerModel;

/** Statuses of an upload result record (NymUploadResult::status). */
typedef enum NymUploadStatus {
    NYM_UPLOAD_UPDATED = 0,          /**< the image was taken */
    NYM_UPLOAD_NO_REPLY = 1,         /**< no reply */
    NYM_UPLOAD_NOT_FOR_SPEAKER = 2,  /**< the image is not for this speaker */
    NYM_UPLOAD_WRONG_ADDRESS = 3,    /**< wrong address */
    NYM_UPLOAD_CHECKSUM_ERROR = 4,   /**< checksum error */
    NYM_UPLOAD_BLOCK_MISSING = 5,    /**< a block is missing */
    NYM_UPLOAD_NONE = 0xFF           /**< no report yet; any status other than these means failed */
} NymUploadStatus;

/** Describes the file in text (at least 64 bytes, or NULL), such as
 * "Nym15 V1.05 2013/11/4", or gives one of the error texts: "ERROR - No file
 * specified", "ERROR while obtaining fileinfo (invalid file)" (cannot be
 * opened, not a regular file), "... (fileLength)" (empty, or an image larger
 * than the region of its type, which the speakers refuse), "... (read)"
 * (shorter than 7 bytes). *length (may be NULL) receives the file length in
 * bytes once it is known, also for a file refused as too large. True when the description was written and its date is plausible:
 * year 1900..2500, month 1..12, day 1..31. Invalid handle: false. */
NYM_API bool CommGetFileInfo(int32_t h, const char *fileName, char *text, uint32_t *length);

/** Uploads the file to every speaker that registers, on port. The file is
 * checked first: one that cannot be opened as a regular file, has no image
 * (7 bytes or fewer) or an image larger than the region of its type returns
 * at once with no record in use and nothing sent. Otherwise: drops a link in run mode 3;
 * opens the port; if sendLoaderMode != 0, sends run mode 1 to every speaker
 * (broadcast != 0) or to the master (broadcast == 0) and waits 1 s; sends the
 * upload header (typeFlag != 0 adds 64 to the image type) and listens 2 s for
 * speakers to register. When none registers, a loader-mode switch made here
 * is undone, the port is closed and no block is sent. Otherwise it
 * sends the image in blocks of 66 bytes to every speaker, pausing the packet
 * latency after each and calling progress (may be NULL). A speaker that
 * reports a failure (status above 2), a reply from an unknown speaker, a
 * failed write or device, or CommAbortUpload ends the stream. Then it listens
 * 4.5 s for the last reports and, unless a speaker reported a failure, sends
 * run mode 2 after a test image or 3 after an application image (type 3 and
 * up, or typeFlag set) to every speaker; otherwise the speakers stay in
 * loader mode (run mode 1). When the stream ended before the last block,
 * every registered speaker that reported success gets status 5 (block
 * missing); other statuses stay as reported.
 * Waits 1 s and closes the port. Returns the instance's 18 result records,
 * cleared by the next upload and by everything that drops the link. Blocks
 * for the whole upload: about 7.5 s (8.5 s with the loader-mode switch) plus
 * one packet latency per block (a 90 KB image takes over 2 minutes).
 * Invalid handle: NULL. */
NYM_API const NymUploadResult *CommUploadFile(int32_t h, const char *fileName, uint8_t typeFlag,
                                              uint8_t sendLoaderMode, uint8_t broadcast,
                                              uint32_t port, NymProgressFn progress);

/** Stops a running upload after the current block; call it from the progress
 * callback (the upload itself clears it when it starts). */
NYM_API void CommAbortUpload(int32_t h);

/** Asks the speakers on port for their firmware versions. A link or
 * handshake that runs, or a port a search holds open, is ended first
 * (CommDisconnect): CommIsConnected is false afterwards, so connect again.
 * Then it opens the port, switches to run mode 1 unless already there (sent
 * to every speaker if broadcast != 0, else to the master, then 0.8 s), asks,
 * listens 0.4 s, sends the previous run mode back (3 if none was set), waits
 * 0.8 s and closes the port. True only when a version reply came during this
 * query; bus tokens and other traffic do not count. Then *serial, *major and
 * *minor (each may be NULL) receive the first recorded reply's serial number
 * and version, and components (may be NULL) its up to four (image type,
 * major, minor) triples; bytes beyond them are left as they were. Nothing is
 * written when false. Since the previous mode goes back to every speaker, a
 * query with broadcast != 0 in run mode 3 (CommSetRunMode first if need be)
 * also brings speakers left in loader or test mode back to normal mode.
 * Blocks about 2 s (1.2 s when already in run mode 1). Invalid handle: false. */
NYM_API bool CommGetVersion(int32_t h, uint32_t *serial, uint32_t *major, uint32_t *minor,
                            uint8_t components[12], uint32_t port, uint8_t broadcast);

/** @} */

/**
 * \defgroup backups Backups (reserved; nothing is saved or read)
 * @{
 */

/** Always 3. Invalid handle: 3. */
NYM_API uint32_t CommSaveBackup(int32_t h, uint32_t a, uint32_t b);

/** Always 1. Invalid handle: 3. */
NYM_API uint32_t CommRecallBackup(int32_t h, uint32_t a);

/** Always false. Invalid handle: false. */
NYM_API bool CommReadBackupNote(int32_t h, uint32_t a, uint32_t b, uint32_t c);

/** @} */

#endif /* NYMCOMM_H */
