# The calculator's screens as the independent drawing expects them, by reference name.
from model import *
from scenes_asm import clock, about, errwin, PE, bits
import scenes_help as H

def calc_main():
    s = Screen(); s.clear(0x07)
    s.window(1,1,79,15,0,7,True,' ',2,"Datos de Entrada")
    s.window(1,16,79,24,0,7,True,' ',2,"Datos de Salida")
    s.write(1,25,0,7,' '*79); s.write(2,25,4,7,"F1"); s.write(4,25,0,7," = Ayuda")
    s.write(14,25,4,7,"Tab"); s.write(18,25,0,7," = Corregir hacia atras")
    s.labelbox(6,3,15,5,True,2,"Codigo Operador","[  ]")
    for col, n in zip([25,31,37,43,49,55], "nixbpe"): s.labelbox(col,3,15,5,True,2,n,"[ ]")
    s.labelbox(61,3,15,5,True,2,"Dirección","[    ]")
    for col in (4,14,24): s.boxed(col,18,15,5,"[    ]",True)
    s.labelbox(44,18,15,5,True,2,"Codigo Objeto","[         ]")
    s.boxed(4,22,0,7,"[Esc] = Salir",True)
    s.boxed(62,11,15,1," E N T E R ",True)
    clock(s)
    return s

FLAGCOL = dict(zip("nixbpe", (26,32,38,44,50,56)))

def state(opcode=None, flags='', addr=None, typed_opcode=None):
    """The form after the opcode, the accepted flags and an address written."""
    s = calc_main()
    s.write(12,4,15,5,"  ")
    if typed_opcode is not None: s.write(12,4,15,5,(typed_opcode+'  ')[:2])
    if opcode:
        s.write(12,4,15,5,opcode)
        s.write(5,18,15,5,bits(opcode[0])); s.write(15,18,15,5,bits(opcode[1]))
    names = "nixbpe"
    for k, v in enumerate(flags):
        s.write(FLAGCOL[names[k]],4,15,5,v)
        if k == 1:
            s.write(15,18,15,5,bits(opcode[1])[:2] + flags[0] + flags[1])
        if k == 5:
            s.write(25,18,15,5,flags[2:6])
    if addr is not None:
        s.write(63,4,15,5,"    "); s.write(63,4,15,5,addr)
    return s

def question(s):
    s.boxed(14,22,14,1,"DESEAS SEGUIR CON EL PROGRAMA  [S/N]",True); return s

def obj(s, code): s.write(47,19,15,5,code); return s

def modq(s, text):
    s.labelbox(12,6,14,1,True,1,text," [S/N]? "); return s

HELPNOTE = ["El registro (B)=6000H, usando una direccion mayor a 6000H",
 "como por ejemplo: 7000H es válido, pero,al darse el",
 "desplazamiento generará un valor de 16 bits ó de 4 caracteres",
 "(longitud de 4) que al concatenarse con los 12 bits ó 3 caracteres",
 "correspondientes al Codigo Operador y estados de las banderas",
 "(n,i,x,b,p,e), esto generaría un Codigo Objeto con Longitud de 7",
 "caracteres hexadecimales ó su equivalente a 28 bits que es un",
 "Formato no contemplado.",
 "Por lo tanto si (b=1) y (x=0) y (e=0 ó e=1) corresponde",
 "al Formato 3 de 24 bits o su equivalente de 6 caracteres",
 "en base hexadecimal para el codigo objeto, por tanto fue ",
 "necesario ajustar el rango a: [6000H hasta 6999H] como valores",
 "válidos. Intente pues dar algun valor."]

HELPCLOSE = "[F1] = Ayuda  [Enter] = Continuar"
B1 = "El valor del registro (B) es: 006000H"
SUG = "Sugerencia: use la dirección: 6000H hasta 6999H."
CNC = "Codigo Objeto No Computable con esa Direccion"
LDG = "Longitud de Direccion generada=4 y no forma parte del codigo"

def scenes():
    out = {}
    out['main'] = calc_main()
    out['about'] = about(calc_main(), "Brevanto", 26)
    out['opcode_field'] = state()
    out['flag_n'] = state('18')
    out['address_field'] = state('18', '110010'); out['address_field'].write(63,4,15,5,"    ")
    s = state(); s.boxed(62,11,1,15," E N T E R ",True); out['enter_flash'] = s
    s = state('18','110010', None); s.write(63,4,15,5,"3010"); s.write(20,15,0,7,"[/]...Analizando")
    out['analyzing'] = s
    for name, op, fl, ad, code in [
        ('result_pc_relative','18','110010','3010','1B2010'),
        ('result_pc_relative_back','3C','110010','2FEC','3F2FEC'),
        ('result_pc_indexed','18','111010','3090','1BA000'),
        ('result_base_relative','18','110100','6010','1B4010'),
        ('result_base_indexed','18','111100','708F','1BCFFF'),
        ('result_direct_indexed3','18','001000','10','188010'),
        ('result_direct_indexed4','18','111001','0000','1B900000'),
        ('result_direct3','18','110000','FFF','1B0FFF'),
        ('result_direct4','18','110001','C303','1B10C303')]:
        out[name] = question(obj(state(op, fl, ad), code))
    out['error_opcode_not_hex'] = errwin(state(typed_opcode='G1'), (10,10,70,16), [(25,12,"Formato Hexadecimal Invalido")], (25,15,PE))
    s = state(typed_opcode='c4'); s.window(12,11,70,16,15,1,True,' ',2," Lo siento! ")
    s.write(17,13,15,1,"Codigo operador no corresponde al formato 3 ó 4"); s.write(25,15,15,1,PE)
    out['error_opcode_format12'] = s
    out['error_opcode_unknown'] = errwin(state(typed_opcode='FF'), (10,11,70,16), [(25,13,"Codigo Operador Desconocido")], (25,15,PE))
    out['error_index_immediate'] = errwin(state('18','011'), (15,10,65,16), [(22,12,"Con direccionamiento Inmediato:"),(22,13,"No se puede usar Indizacion(X=1)")], (25,15,PE))
    out['error_index_indirect'] = errwin(state('18','101'), (15,10,65,16), [(22,12,"Con direccionamiento Indirecto:"),(22,13,"No se puede usar Indizacion(X=1)")], (25,15,PE))
    out['error_all_flags'] = errwin(state('18','1111'), (8,10,70,18), [(10,12,"         Combinación de Banderas errónea"),(10,13,"     [n i x b p]->No se activan simultáneamente"),(10,14,'Sugerencia: cambie el valor de "p" a cero'),(10,15,"            ó con [Tab] Corrija.")], (25,17,PE))
    # A flag setting of no instruction, refused at the flag that completes it: that flag's
    # key is in its cell under the window; x b p e are not shown yet.
    def flagwin(op, fl, rule):
        s = state(op, fl[:5])
        if len(fl) == 6: s.write(56,4,15,5,fl[5])
        return errwin(s, (6,10,72,18), [(10,13,"         Combinación de Banderas errónea"),(10,14,rule),(10,15,"Sugerencia: cambie los valores usando [Tab]")], (25,17,PE))
    SIC = "[n i]=0 (formato SIC): b, p y e valen 0"
    out['error_sic_form_b'] = flagwin('18', '0001', SIC)
    out['error_sic_form_p'] = flagwin('18', '00001', SIC)
    out['error_sic_form_e'] = flagwin('48', '000001', SIC)
    out['error_b_and_p'] = flagwin('00', '11011', "[b p]->No se activan simultáneamente.")
    out['error_format4_b_or_p'] = flagwin('00', '110011', "En el Formato 4 (e=1) b y p deben valer 0")
    A = lambda fl, ad, head=None: (lambda s: (head and s.write(47,19,15,5,head), s)[1])(state('18', fl, ad))
    out['error_address_not_hex'] = errwin(A('110010','G'), (10,10,70,16), [(25,12,"Formato Hexadecimal Invalido")], (25,15,PE))
    out['error_format3_field'] = errwin(A('110000','1000'), (10,10,70,18), [(30,12,"DIRECCION NO VALIDA"),(13,13,"Dirección en Formato 3: 4095(base 10) ó FFF(hexadecimal)"),(13,14,"TA = (B) + desp(0<=desp<=4095) Relativo a una Base"),(13,15,"TA = (PC) + desp(-2048<=desp<=2047) Relativo al PC"),(13,16,"Sugerencia: use de 0 hasta FFF.")], (25,17,PE))
    out['error_beyond_memory'] = errwin(A('110001','C304'), (10,10,65,18), [(25,12,"DIRECCION INCORRECTA"),(18,14,"Memoria Maxima en SIC/XE:"),(18,15,"49923(base 10) ó C303(base hexadecimal) ")], (25,17,PE))
    out['error_below_base'] = errwin(A('110100','5FFF'), (15,10,70,16), [(25,12,"La Dirección es menor al registro (B)"),(25,13,B1),(20,14,SUG)], (25,15,HELPCLOSE))
    out['error_above_memory_base'] = errwin(A('110100','C304'), (15,10,70,16), [(25,12,"La Dirección es Mayor a C303H"),(25,13,B1),(20,14,SUG)], (25,15,HELPCLOSE))
    out['error_base_displacement'] = errwin(A('110100','7000','1B4'), (8,10,71,16), [(16,12,CNC),(10,13,"Long. de Direccion = 4 y no forma parte del Formato 3"),(10,14,"Sugerencia: Intente con otra dirección <= 6999H")], (25,15,HELPCLOSE))
    out['error_below_base_index'] = errwin(A('111100','608F'), (10,10,70,16), [(16,12,"La Dirección es menor a la suma de: (B)+(X)"),(16,13,"valores de (B) es: 006000H registro (X) es: 000090H")], (25,15,PE))
    out['error_base_index_displacement'] = errwin(A('111100','7090'), (8,10,71,16), [(16,12,CNC),(10,13,LDG),(10,14,"Sugerencia: use la dirección 6090H=(B)+(X)")], (25,15,PE))
    PCR = "Sugerencia: use la dirección de 2800H hasta 37FFH"
    out['error_below_pc'] = errwin(A('110010','27FF'), (15,10,70,16), [(25,12,"La Dirección es menor al registro (PC)"),(25,13,"El valor del registro (PC) es: 003000H"),(18,14,PCR)], (25,15,PE))
    out['error_pc_displacement'] = errwin(A('110010','3800','1B2'), (10,10,72,16), [(16,12,CNC),(16,13,PCR)], (25,15,PE))
    out['error_below_pc_index'] = errwin(A('111010','288F'), (10,10,70,16), [(16,12,"La Dirección es menor a la suma de: (PC)+(X)"),(16,13,"valores de (PC) es: 003000H registro (X) es: 000090H"),(16,14,"Sugerencia: use la dirección de 2890H hasta 388FH")], (25,15,PE))
    out['error_pc_index_displacement'] = errwin(A('111010','4090','1BA'), (8,10,71,16), [(16,12,CNC),(10,13,LDG),(10,14,"Sugerencia: use la Dirección 3090H")], (25,15,PE))
    out['error_direct_field'] = errwin(A('110000','0FFF'), (8,10,71,16), [(16,12,CNC),(10,13,LDG),(10,14,"Sugerencia: use la dirección FFFH ó más.")], (25,15,PE))
    s = out['error_below_base'].copy()
    s.window(8,5,77,24,15,7,True,' ',2,"Ayuda")
    for k, t in enumerate(HELPNOTE): s.write(10,7+k,0,7,t)
    s.boxed(30,22,15,1," E N T E R ",True)
    out['base_register_note'] = s
    # modify questions
    s = state('18'); out['question_opcode'] = modq(s, "Desea modificar el Codigo Operador -> 18")
    s = state('18','1'); s.write(26,4,15,5,' '); out['question_n'] = modq(s, 'Desea modificar la Bandera "n" -> 1')
    s = state('18','11'); s.write(32,4,15,5,' '); out['question_i'] = modq(s, 'Desea modificar la Bandera "i" -> 1')
    s = state('18','110'); s.write(38,4,15,5,' '); out['question_x'] = modq(s, 'Desea modificar la Bandera "x" -> 0')
    s = state('18','1100'); s.write(44,4,15,5,' '); out['question_b'] = modq(s, 'Desea modificar la Bandera "b" -> 0')
    s = state('18','11001'); s.write(50,4,15,5,' '); out['question_p'] = modq(s, 'Desea modificar la Bandera "p" -> 1')
    s = state('18','110010'); s.write(63,4,15,5,'    '); s.write(56,4,15,5,' '); out['question_e'] = modq(s, 'Desea modificar la Bandera "e" -> 0')
    s = state('18','11'); s.write(32,4,15,5,' '); out['question_after_help'] = modq(s, 'Desea modificar la Bandera "i" -> ;')
    out['opcode_field_mono'] = state()
    out['error_opcode_unknown_mono'] = out['error_opcode_unknown']
    out['opcode_table'] = H.page(state(), H.OPCODE_PAGE, 1)
    out['opcode_table_bibliography'] = H.bibliography(state(), H.OPCODE_PAGE, 1, (10,5,6))
    for n in range(1, 8):
        out['addressing_page%d' % n] = H.page(state('18'), H.ADDR_PAGES, n)
    out['addressing_bibliography'] = H.bibliography(state('18'), H.ADDR_PAGES, 7, (13,5,10))
    s = state(); s.boxed(4,22,7,0,"[Esc] = Salir",True); out['esc_flash'] = s
    return out
