/* ngx_http_korvelin_module: the counting redirect inside nginx. The directive
   "korvelin_counter;" makes its location the counter: every request there is logged
   and answered by korvelin_counter_handle, with the values `include fastcgi_params`
   would hand counter.fcgi for the same request. */
#include <ngx_config.h>
#include <ngx_core.h>
#include <ngx_http.h>

#include "counter/module_shim.h"

/* The headers that tell an automated request from a person's: nginx's variable of each
   and the field of the counter's request it fills. */
typedef struct {
    ngx_str_t   variable;
    size_t      field;
} ngx_http_korvelin_mark_t;

static ngx_http_korvelin_mark_t ngx_http_korvelin_marks[] = {
    { ngx_string("http_user_agent"), offsetof(struct korvelin_counter_request, user_agent) },
    { ngx_string("http_sec_purpose"), offsetof(struct korvelin_counter_request, sec_purpose) },
    { ngx_string("http_purpose"), offsetof(struct korvelin_counter_request, purpose) },
    { ngx_string("http_x_purpose"), offsetof(struct korvelin_counter_request, x_purpose) },
    { ngx_string("http_x_moz"), offsetof(struct korvelin_counter_request, x_moz) }
};

#define NGX_HTTP_KORVELIN_MARKS                                               \
    (sizeof(ngx_http_korvelin_marks) / sizeof(ngx_http_korvelin_mark_t))

typedef struct {
    ngx_flag_t  used;           /* some location is the counter */
    ngx_int_t   forwarded_for;  /* index of $http_x_forwarded_for */
    ngx_int_t   referer;        /* index of $http_referer */
    ngx_int_t   marks[NGX_HTTP_KORVELIN_MARKS];  /* indexes of ngx_http_korvelin_marks */
} ngx_http_korvelin_main_conf_t;

static char *ngx_http_korvelin_counter(ngx_conf_t *cf, ngx_command_t *cmd, void *conf);
static void *ngx_http_korvelin_create_main_conf(ngx_conf_t *cf);
static ngx_int_t ngx_http_korvelin_init_process(ngx_cycle_t *cycle);

static ngx_command_t ngx_http_korvelin_commands[] = {
    { ngx_string("korvelin_counter"),
      NGX_HTTP_LOC_CONF | NGX_CONF_NOARGS,
      ngx_http_korvelin_counter,
      NGX_HTTP_LOC_CONF_OFFSET,
      0,
      NULL },
    ngx_null_command
};

static ngx_http_module_t ngx_http_korvelin_module_ctx = {
    NULL,                                /* preconfiguration */
    NULL,                                /* postconfiguration */
    ngx_http_korvelin_create_main_conf,  /* create main configuration */
    NULL,                                /* init main configuration */
    NULL,                                /* create server configuration */
    NULL,                                /* merge server configuration */
    NULL,                                /* create location configuration */
    NULL                                 /* merge location configuration */
};

ngx_module_t ngx_http_korvelin_module = {
    NGX_MODULE_V1,
    &ngx_http_korvelin_module_ctx,   /* module context */
    ngx_http_korvelin_commands,      /* module directives */
    NGX_HTTP_MODULE,                 /* module type */
    NULL,                            /* init master */
    NULL,                            /* init module */
    ngx_http_korvelin_init_process,  /* init process */
    NULL,                            /* init thread */
    NULL,                            /* exit thread */
    NULL,                            /* exit process */
    NULL,                            /* exit master */
    NGX_MODULE_V1_PADDING
};

static ngx_str_t ngx_http_korvelin_forwarded_for = ngx_string("http_x_forwarded_for");
static ngx_str_t ngx_http_korvelin_referer = ngx_string("http_referer");

/* The flush callback of the open file this worker's reopen signal reaches us through,
   and the callback that file had before. */
static void (*ngx_http_korvelin_next_flush)(ngx_open_file_t *file, ngx_log_t *log);


static const char *
ngx_http_korvelin_cstring(ngx_pool_t *pool, const u_char *data, size_t len)
{
    char  *copy;

    copy = ngx_pnalloc(pool, len + 1);
    if (copy == NULL) {
        return NULL;
    }
    ngx_memcpy(copy, data, len);
    copy[len] = '\0';
    return copy;
}


/* An absent header is NULL, as the parameter FastCGI then leaves out; one sent
   empty is "". */
static ngx_int_t
ngx_http_korvelin_variable(ngx_http_request_t *r, ngx_int_t index, const char **value)
{
    ngx_http_variable_value_t  *v;

    *value = NULL;
    v = ngx_http_get_indexed_variable(r, index);
    if (v == NULL || v->not_found) {
        return NGX_OK;
    }
    *value = ngx_http_korvelin_cstring(r->pool, v->data, v->len);
    return *value == NULL ? NGX_ERROR : NGX_OK;
}


#if nginx_version < 1023000
/* Before 1.23 nginx passes each X-Forwarded-For line to FastCGI as a parameter of its
   own, of which counter.fcgi reads the first, while $http_x_forwarded_for joins them:
   the first line is taken here. */
static ngx_int_t
ngx_http_korvelin_forwarded_for_value(ngx_http_request_t *r, ngx_int_t index,
    const char **value)
{
    static const char  name[] = "X-Forwarded-For";
    ngx_list_part_t   *part;
    ngx_table_elt_t   *header;
    ngx_uint_t         i;

    *value = NULL;
    for (part = &r->headers_in.headers.part; part != NULL; part = part->next) {
        header = part->elts;
        for (i = 0; i < part->nelts; i++) {
            if (header[i].key.len == sizeof(name) - 1
                && ngx_strncasecmp(header[i].key.data, (u_char *) name, sizeof(name) - 1) == 0)
            {
                *value = ngx_http_korvelin_cstring(r->pool, header[i].value.data,
                                                   header[i].value.len);
                return *value == NULL ? NGX_ERROR : NGX_OK;
            }
        }
    }
    return NGX_OK;
}
#else
#define ngx_http_korvelin_forwarded_for_value ngx_http_korvelin_variable
#endif


/* QUERY_STRING is "" without a query; nginx looks no names up, so REMOTE_HOST is absent;
   SCRIPT_NAME is the location's exact address, as $fastcgi_script_name gives it. The
   method and the headers that mark an automated request are looked up only for a counter
   that counts people only; request is zeroed, so they are absent otherwise. */
static ngx_int_t
ngx_http_korvelin_describe(ngx_http_request_t *r, struct korvelin_counter_request *request)
{
    ngx_http_korvelin_main_conf_t  *kmcf;
    ngx_uint_t                      i;
    const char                    **mark;

    kmcf = ngx_http_get_module_main_conf(r, ngx_http_korvelin_module);
    request->query = ngx_http_korvelin_cstring(r->pool, r->args.data, r->args.len);
    request->remote_addr = ngx_http_korvelin_cstring(r->pool, r->connection->addr_text.data,
                                                     r->connection->addr_text.len);
    request->remote_host = NULL;
    request->script_name = ngx_http_korvelin_cstring(r->pool, r->uri.data, r->uri.len);
    if (request->query == NULL || request->remote_addr == NULL || request->script_name == NULL
        || ngx_http_korvelin_forwarded_for_value(r, kmcf->forwarded_for,
                                                 &request->forwarded_for) != NGX_OK
        || ngx_http_korvelin_variable(r, kmcf->referer, &request->referer) != NGX_OK)
    {
        return NGX_ERROR;
    }
    if (!korvelin_counter_counts_people_only()) {
        return NGX_OK;
    }
    request->method = ngx_http_korvelin_cstring(r->pool, r->method_name.data,
                                                r->method_name.len);
    if (request->method == NULL) {
        return NGX_ERROR;
    }
    for (i = 0; i < NGX_HTTP_KORVELIN_MARKS; i++) {
        mark = (const char **) ((char *) request + ngx_http_korvelin_marks[i].field);
        if (ngx_http_korvelin_variable(r, kmcf->marks[i], mark) != NGX_OK) {
            return NGX_ERROR;
        }
    }
    return NGX_OK;
}


/* The Location goes into the header list itself: set as r->headers_out.location, nginx
   would make a same-site path absolute (absolute_redirect). */
static ngx_int_t
ngx_http_korvelin_redirect(ngx_http_request_t *r, const struct korvelin_counter_answer *answer)
{
    static u_char     lowcase_key[] = "location";
    ngx_table_elt_t  *location;
    ngx_int_t         rc;

    location = ngx_list_push(&r->headers_out.headers);
    if (location == NULL) {
        return NGX_HTTP_INTERNAL_SERVER_ERROR;
    }
    location->hash = 1;
#if nginx_version >= 1023000
    location->next = NULL;
#endif
    ngx_str_set(&location->key, "Location");
    location->lowcase_key = lowcase_key;
    location->value.len = answer->location_length;
    location->value.data = (u_char *) ngx_http_korvelin_cstring(r->pool,
        (const u_char *) answer->location, answer->location_length);
    if (location->value.data == NULL) {
        return NGX_HTTP_INTERNAL_SERVER_ERROR;
    }

    r->headers_out.status = NGX_HTTP_MOVED_TEMPORARILY;
    r->headers_out.content_length_n = 0;
    rc = ngx_http_send_header(r);
    if (rc == NGX_ERROR || rc > NGX_OK || r->header_only) {
        return rc;
    }
    return ngx_http_send_special(r, NGX_HTTP_LAST);
}


/* Any method is handled, as through FastCGI (a HEAD request is counted unless the
   counter counts people only); a body is read and thrown away. */
static ngx_int_t
ngx_http_korvelin_handler(ngx_http_request_t *r)
{
    struct korvelin_counter_request  request;
    struct korvelin_counter_answer   answer;
    ngx_int_t                        rc;

    rc = ngx_http_discard_request_body(r);
    if (rc != NGX_OK) {
        return rc;
    }
    ngx_memzero(&request, sizeof(request));
    if (ngx_http_korvelin_describe(r, &request) != NGX_OK
        || korvelin_counter_handle(&request, &answer) != 0)
    {
        return NGX_HTTP_INTERNAL_SERVER_ERROR;
    }
    return ngx_http_korvelin_redirect(r, &answer);
}


static char *
ngx_http_korvelin_counter(ngx_conf_t *cf, ngx_command_t *cmd, void *conf)
{
    ngx_http_core_loc_conf_t       *clcf;
    ngx_http_korvelin_main_conf_t  *kmcf;
    ngx_uint_t                      i;

    clcf = ngx_http_conf_get_module_loc_conf(cf, ngx_http_core_module);
    if (clcf->handler != NULL) {
        return "is duplicate or the location has another handler";
    }
    clcf->handler = ngx_http_korvelin_handler;

    kmcf = ngx_http_conf_get_module_main_conf(cf, ngx_http_korvelin_module);
    if (!kmcf->used) {
        kmcf->forwarded_for = ngx_http_get_variable_index(cf, &ngx_http_korvelin_forwarded_for);
        kmcf->referer = ngx_http_get_variable_index(cf, &ngx_http_korvelin_referer);
        if (kmcf->forwarded_for == NGX_ERROR || kmcf->referer == NGX_ERROR) {
            return NGX_CONF_ERROR;
        }
        for (i = 0; i < NGX_HTTP_KORVELIN_MARKS; i++) {
            kmcf->marks[i] = ngx_http_get_variable_index(cf,
                                                         &ngx_http_korvelin_marks[i].variable);
            if (kmcf->marks[i] == NGX_ERROR) {
                return NGX_CONF_ERROR;
            }
        }
        kmcf->used = 1;
    }
    return NGX_CONF_OK;
}


static void *
ngx_http_korvelin_create_main_conf(ngx_conf_t *cf)
{
    /* zeroed: no location is the counter yet */
    return ngx_pcalloc(cf->pool, sizeof(ngx_http_korvelin_main_conf_t));
}


static void
ngx_http_korvelin_flush(ngx_open_file_t *file, ngx_log_t *log)
{
    korvelin_counter_reopen_logs();
    ngx_log_error(NGX_LOG_NOTICE, log, 0, "korvelin: hit logs given up");
    if (ngx_http_korvelin_next_flush != NULL) {
        ngx_http_korvelin_next_flush(file, log);
    }
}


/* nginx tells a module of its reopen signal (USR1) only through the flush callback of
   a file it reopens, which every worker calls on the signal. A file of nginx's own is
   borrowed here, in this worker's copy of the list: one registered for the module would
   be opened with O_CREAT and chowned to the workers' user by the master on every signal.
   One without a callback (an error log) is preferred; an access log's is chained. */
static void
ngx_http_korvelin_hook_reopen(ngx_cycle_t *cycle)
{
    ngx_list_part_t  *part;
    ngx_open_file_t  *file, *chosen;
    ngx_uint_t        i;

    chosen = NULL;
    for (part = &cycle->open_files.part; part != NULL; part = part->next) {
        file = part->elts;
        for (i = 0; i < part->nelts; i++) {
            /* nginx reopens and flushes no file without a name (stderr) */
            if (file[i].name.len == 0) {
                continue;
            }
            if (chosen == NULL || (chosen->flush != NULL && file[i].flush == NULL)) {
                chosen = &file[i];
            }
        }
    }
    if (chosen == NULL) {
        ngx_log_error(NGX_LOG_NOTICE, cycle->log, 0,
                      "korvelin: nginx reopens no log file here, so hit logs are "
                      "given up only when their names change");
        return;
    }
    ngx_http_korvelin_next_flush = chosen->flush;
    chosen->flush = ngx_http_korvelin_flush;
}


static ngx_int_t
ngx_http_korvelin_init_process(ngx_cycle_t *cycle)
{
    ngx_http_korvelin_main_conf_t  *kmcf;

    kmcf = ngx_http_cycle_get_module_main_conf(cycle, ngx_http_korvelin_module);
    if (kmcf == NULL || !kmcf->used) {
        return NGX_OK;
    }
    korvelin_counter_keep_logs_open();
    ngx_http_korvelin_hook_reopen(cycle);
    return NGX_OK;
}
