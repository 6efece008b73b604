/* The public headers on their own: this file includes nothing else, so it
 * compiles only when the headers are complete, and the layout checks inside
 * them (sizes and offsets of every record) hold for the compiler at hand. It
 * is compiled as C and, through public_headers.cpp, as C++. */
#include "vexorin/plugin_abi.h"
#include "vexorin/messages.h"
#include "vexorin/requests.h"
#include "vexorin/service.h"

/* The records also nest as the protocol carries them. */
VX_STATIC_CHECK(sizeof(tSvcTicketBlock) + offsetof(tSvcAuthorizeTicket, Block) ==
                    sizeof(tSvcAuthorizeTicket),
                ticket_block_ends_record);
VX_STATIC_CHECK(offsetof(tSvcQueryCost, Time) == 1186 && offsetof(tSvcQueryCost, Duration) == 1194 &&
                    offsetof(tSvcQueryCost, Cost) == 1198,
                query_cost_areas);
VX_STATIC_CHECK(sizeof(tMsgDialAddresses) - offsetof(tMsgDialAddresses, Count) == 4415,
                dial_address_list_image);

int vx_public_headers_check(void);
int vx_public_headers_check(void) { return (int)sizeof(tSvcListSalePlaces); }
