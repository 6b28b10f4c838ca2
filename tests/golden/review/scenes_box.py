# The error report box for every code, as the independent drawing expects it.
from model import *
STD = [(1,14," Número Inválido De Función "),(2,17," Archivo No Encontrado "),(3,13," Encaminamiento No Encontrado "),
(4,13," Demasiados Archivos Abiertos "),(5,14," Acceso Al Archivo Denegado "),(6,11," Manipulador De Archivos Invalidos "),
(8,17," Memoria Insuficiente "),(12,9," Código De Acceso Inválido Al Archivo "),(15,10," Número de Unidad De Disco Inválido "),
(-1,10," Número de Unidad De Disco Inválido "),
(16,7," No Se Puede Borrar El Directorio Actual "),(17,9," No Se Puede Renombrar Entre Unidades "),(18,9," No  Hay Mas  Archivos o  Directorios "),
(100,13," Error De Lectura En El Disco "),(101,12," Error De Escritura En El Disco "),(102,17," Archivo No Asignado "),
(103,18," Archivo No Abierto "),(104,12," Archivo No Abierto Para Entrada "),(105,12," Archivo No Abierto Para Salida "),
(106,14," Formato Numérico Inválido "),(150,11," Disco Protegido Contra Escritura "),(151,18," Unidad Desconocida "),
(152,13," Unidad De Disco No Preparada "),(154,12," Comprobación Redundante Cíclica "),(156,13," Error De Busqueda En El Disco "),
(157,15," Tipo Del Medio Desconocido "),(158,17," Sector No Encontrado "),(159,17," Impresora Sin Papel "),
(160,10," Error De Escritura En El Dispositivo "),(161,11," Error De Lectura En El Dispositivo "),(162,17," Insuficiente Memoria "),
(200,17," División Entre Cero "),(201,18," Error En El Rango "),(202,8," Desbordamiento De La Memoria De La Pila "),
(203,8," Desbordamiento De La Memoria Del Montón "),(204,12," Operación De Apuntador Inválida "),
(205,5," Desbordamiento En Operación De Coma Flotante "),(206,1," Desbordamiento Inferior En Operación De Coma Flotante "),
(207,9," Operación De Punto Flotante Inválida "),(208,10," Gestor De Solapamiento No Instalado "),
(209,6," Error De Lectura En Archivo De Solapamiento "),(210,16," Objeto No Inicializado "),(211,13," Llamada A Un Método Abstracto "),
(212,13," Error En El Registro De Flujo "),(213,9," Indice De La Colección Fuera De Rango "),(214,12," Desbordamiento En La Colección "),
(501,10," Error De Escritura En El Dispositivo ")]
ONE = {12,104,105}; THREE = {4,160,161,201,202,203,205,206,207,208,210,211,214,501}
L160 = ["  El Sistema Operativo Ha Encontrado Un Error De Hardware", "  Que Imposibilitan La Escritura En El Dispositivo.", "  (Ejemplo: Impresora Apagada.)"]
TELL = {2: ["    El Archivo No Existe, El Nombre Es Incorrecto ó Su", "    Trayectoria Esta Equivocada."],
 104: ["     El Archivo De Texto No Se Ha Abierto Para Entrada."], 160: L160,
 200: [" Durante Una Operación De División Se Ha Intentado Dividir", " Entre Cero, Y Esa Operación No Esta Definida."],
 203: [" La Memoria Asignada Al Montón Es Insuficiente Para Varia-", " bles Dinámicas, Se Esta Asignando Memoria A Un Bloque De-", " masiado Grande, ó Hay Demasiadas Estructuras Dinámicas."],
 501: L160[:2] + ["  (Ejemplo: Disco Lleno ó Espacio Insuficiente.)"]}
Q = '"'
SPECIAL = {215: [(12,17,Q+" Desbordamiento de Operaciones Aritmeticas "+Q+' '*5),(14,13,"Utilize la Directiva {$Q-} Para eliminar este problema")],
 500: [(12,17,Q+"Función Desactivada en MS-DOS Version 7.10 ó más"+Q),(14,17," Posiblemente este en ambiente "+Q+"Windows 95 ó 98"+Q)],
 502: [(14,15,Q+"No se puede DESENCRIPTAR un archivo sobre si mismo"+Q)],
 503: [(14,17,Q+"No se puede ENCRIPTAR un archivo sobre si mismo"+Q)],
 504: [(14,17,Q+"No se puede COPIAR un archivo sobre si mismo"+Q)],
 505: [(12,21,Q+"El  archivo es una ETIQUETA de VOLUMEN"+Q),(15,25,"Acceso Denegado a ese Archivo")],
 506: [(12,21,'  '+Q+"    UNIDAD NO PREPARADA, "),(13,21,"       SECTOR NO ENCONTRADO, "),(14,21,"    ENCAMINAMIENTO NO ENCONTRADO "),(15,21,"    ó ARCHIVO(S) NO ENCONTRADO(S) "+Q+' ')],
 507: [(13,17,Q+"No se puede RENOMBRAR usando el mismo nombre"),(14,17," actual para su RENOMBRAMIENTO"+Q)],
 508: [(12,25,"  "+Q+"No se Puede Comprimir"+Q),(15,25,"El Archivo no contiene datos")],
 509: [(14,15,Q+"No se puede COMPRIMIR un archivo sobre si mismo"+Q)],
 510: [(14,15,Q+"No se puede DESCOMPRIMIR un archivo sobre si mismo"+Q)],
 7: [(14,30,Q+"Error Desconocido"+Q)]}

def box(code, fg=14, bg=4):
    s = Screen(' ', 0x07)
    s.window(11,10,71,20,fg,bg,True,' ',2," MENSAJE DE ERROR ")
    std = {c: (b, t) for c, b, t in STD}
    if code in std:
        b, t = std[code]
        s.write(12,12,fg,bg,' '*b + Q + t + Q)
        n = 1 if code in ONE else 3 if code in THREE else 2
        lines = TELL.get(code)
        for k in range(n):
            if lines: s.write(12,14+k,fg,bg,lines[k])
            else: s.free(12,14+k,59)
        for k in range(n, 3): pass
    else:
        for r, c, t in SPECIAL[code]: s.write(c, r, fg, bg, t)
    s.boxed(35,19,15,2,' '*11,True); s.write(39,19,15,2,'O'); s.write(40,19,14,2,'K')
    return s

def scenes():
    out = {}
    for c, b, t in STD:
        out['code_' + ('minus1' if c == -1 else str(c))] = box(c)
    for c in SPECIAL: out['code_%d' % c] = box(c)
    out['code_100_mono'] = box(100, 0, 7)
    return out
