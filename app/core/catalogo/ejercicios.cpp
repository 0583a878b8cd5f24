#include "ejercicios.h"

namespace {

const QString kCarpeta = QStringLiteral("assets/ejercicios/");
}  // namespace

QString EjercicioBase::imagenAsset() const
{
    return kCarpeta + codigo + QStringLiteral(".jpg");
}

QString EjercicioBase::recursoImagen() const
{
    return QStringLiteral(":/") + imagenAsset();
}

const QList<EjercicioBase>& ejercicios()
{
    static const QList<EjercicioBase> lista{
        {QStringLiteral("barbell_bench_press_medium_grip"), QStringLiteral("Press de banca plano con barra"),
         QStringLiteral("Pecho")},
        {QStringLiteral("barbell_incline_bench_press_medium_grip"), QStringLiteral("Press inclinado con barra"),
         QStringLiteral("Pecho")},
        {QStringLiteral("decline_barbell_bench_press"), QStringLiteral("Press declinado con barra"),
         QStringLiteral("Pecho")},
        {QStringLiteral("dumbbell_bench_press"), QStringLiteral("Press plano con mancuernas"), QStringLiteral("Pecho")},
        {QStringLiteral("incline_dumbbell_press"), QStringLiteral("Press inclinado con mancuernas"),
         QStringLiteral("Pecho")},
        {QStringLiteral("dumbbell_flyes"), QStringLiteral("Aperturas con mancuernas"), QStringLiteral("Pecho")},
        {QStringLiteral("cable_crossover"), QStringLiteral("Cruce de poleas"), QStringLiteral("Pecho")},
        {QStringLiteral("butterfly"), QStringLiteral("Peck deck (mariposa)"), QStringLiteral("Pecho")},
        {QStringLiteral("machine_bench_press"), QStringLiteral("Press de pecho en máquina"), QStringLiteral("Pecho")},
        {QStringLiteral("pushups"), QStringLiteral("Flexiones de brazos"), QStringLiteral("Pecho")},
        {QStringLiteral("dips_chest_version"), QStringLiteral("Fondos en paralelas"), QStringLiteral("Pecho")},
        {QStringLiteral("pullups"), QStringLiteral("Dominadas"), QStringLiteral("Espalda")},
        {QStringLiteral("chin_up"), QStringLiteral("Dominadas supinas"), QStringLiteral("Espalda")},
        {QStringLiteral("wide_grip_lat_pulldown"), QStringLiteral("Jalón al pecho"), QStringLiteral("Espalda")},
        {QStringLiteral("close_grip_front_lat_pulldown"), QStringLiteral("Jalón al pecho agarre cerrado"),
         QStringLiteral("Espalda")},
        {QStringLiteral("seated_cable_rows"), QStringLiteral("Remo sentado en polea"), QStringLiteral("Espalda")},
        {QStringLiteral("bent_over_barbell_row"), QStringLiteral("Remo con barra"), QStringLiteral("Espalda")},
        {QStringLiteral("one_arm_dumbbell_row"), QStringLiteral("Remo con mancuerna a una mano"),
         QStringLiteral("Espalda")},
        {QStringLiteral("t_bar_row_with_handle"), QStringLiteral("Remo en T"), QStringLiteral("Espalda")},
        {QStringLiteral("straight_arm_pulldown"), QStringLiteral("Pullover en polea"), QStringLiteral("Espalda")},
        {QStringLiteral("barbell_deadlift"), QStringLiteral("Peso muerto"), QStringLiteral("Espalda")},
        {QStringLiteral("hyperextensions_back_extensions"), QStringLiteral("Hiperextensiones lumbares"),
         QStringLiteral("Espalda")},
        {QStringLiteral("superman"), QStringLiteral("Superman"), QStringLiteral("Espalda")},
        {QStringLiteral("barbell_squat"), QStringLiteral("Sentadilla con barra"), QStringLiteral("Piernas")},
        {QStringLiteral("smith_machine_squat"), QStringLiteral("Sentadilla en Smith"), QStringLiteral("Piernas")},
        {QStringLiteral("goblet_squat"), QStringLiteral("Sentadilla goblet"), QStringLiteral("Piernas")},
        {QStringLiteral("bodyweight_squat"), QStringLiteral("Sentadilla libre"), QStringLiteral("Piernas")},
        {QStringLiteral("hack_squat"), QStringLiteral("Sentadilla hack"), QStringLiteral("Piernas")},
        {QStringLiteral("leg_press"), QStringLiteral("Prensa de piernas"), QStringLiteral("Piernas")},
        {QStringLiteral("leg_extensions"), QStringLiteral("Sillón de cuádriceps"), QStringLiteral("Piernas")},
        {QStringLiteral("lying_leg_curls"), QStringLiteral("Camilla de isquiotibiales"), QStringLiteral("Piernas")},
        {QStringLiteral("seated_leg_curl"), QStringLiteral("Isquiotibiales sentado"), QStringLiteral("Piernas")},
        {QStringLiteral("dumbbell_lunges"), QStringLiteral("Estocadas con mancuernas"), QStringLiteral("Piernas")},
        {QStringLiteral("dumbbell_step_ups"), QStringLiteral("Subidas al banco"), QStringLiteral("Piernas")},
        {QStringLiteral("romanian_deadlift"), QStringLiteral("Peso muerto rumano"), QStringLiteral("Piernas")},
        {QStringLiteral("sumo_deadlift"), QStringLiteral("Peso muerto sumo"), QStringLiteral("Piernas")},
        {QStringLiteral("standing_calf_raises"), QStringLiteral("Gemelos de pie"), QStringLiteral("Piernas")},
        {QStringLiteral("seated_calf_raise"), QStringLiteral("Gemelos sentado"), QStringLiteral("Piernas")},
        {QStringLiteral("thigh_adductor"), QStringLiteral("Aductores en máquina"), QStringLiteral("Piernas")},
        {QStringLiteral("thigh_abductor"), QStringLiteral("Abductores en máquina"), QStringLiteral("Piernas")},
        {QStringLiteral("barbell_hip_thrust"), QStringLiteral("Hip thrust con barra"), QStringLiteral("Glúteos")},
        {QStringLiteral("barbell_glute_bridge"), QStringLiteral("Puente de glúteos con barra"),
         QStringLiteral("Glúteos")},
        {QStringLiteral("butt_lift_bridge"), QStringLiteral("Puente de glúteos"), QStringLiteral("Glúteos")},
        {QStringLiteral("glute_kickback"), QStringLiteral("Patada de glúteo"), QStringLiteral("Glúteos")},
        {QStringLiteral("good_morning"), QStringLiteral("Buenos días con barra"), QStringLiteral("Glúteos")},
        {QStringLiteral("standing_military_press"), QStringLiteral("Press militar con barra"),
         QStringLiteral("Hombros")},
        {QStringLiteral("seated_dumbbell_press"), QStringLiteral("Press de hombros con mancuernas"),
         QStringLiteral("Hombros")},
        {QStringLiteral("machine_shoulder_military_press"), QStringLiteral("Press de hombros en máquina"),
         QStringLiteral("Hombros")},
        {QStringLiteral("side_lateral_raise"), QStringLiteral("Vuelos laterales"), QStringLiteral("Hombros")},
        {QStringLiteral("front_dumbbell_raise"), QStringLiteral("Vuelos frontales"), QStringLiteral("Hombros")},
        {QStringLiteral("reverse_flyes"), QStringLiteral("Vuelos posteriores"), QStringLiteral("Hombros")},
        {QStringLiteral("face_pull"), QStringLiteral("Face pull"), QStringLiteral("Hombros")},
        {QStringLiteral("upright_barbell_row"), QStringLiteral("Remo al mentón"), QStringLiteral("Hombros")},
        {QStringLiteral("barbell_shrug"), QStringLiteral("Encogimientos de hombros"), QStringLiteral("Hombros")},
        {QStringLiteral("barbell_curl"), QStringLiteral("Curl con barra"), QStringLiteral("Bíceps")},
        {QStringLiteral("ez_bar_curl"), QStringLiteral("Curl con barra Z"), QStringLiteral("Bíceps")},
        {QStringLiteral("dumbbell_bicep_curl"), QStringLiteral("Curl con mancuernas"), QStringLiteral("Bíceps")},
        {QStringLiteral("hammer_curls"), QStringLiteral("Curl martillo"), QStringLiteral("Bíceps")},
        {QStringLiteral("preacher_curl"), QStringLiteral("Curl en banco Scott"), QStringLiteral("Bíceps")},
        {QStringLiteral("concentration_curls"), QStringLiteral("Curl concentrado"), QStringLiteral("Bíceps")},
        {QStringLiteral("high_cable_curls"), QStringLiteral("Curl en polea alta"), QStringLiteral("Bíceps")},
        {QStringLiteral("triceps_pushdown"), QStringLiteral("Extensión de tríceps en polea"),
         QStringLiteral("Tríceps")},
        {QStringLiteral("lying_triceps_press"), QStringLiteral("Press francés"), QStringLiteral("Tríceps")},
        {QStringLiteral("ez_bar_skullcrusher"), QStringLiteral("Rompecráneos con barra Z"), QStringLiteral("Tríceps")},
        {QStringLiteral("dumbbell_one_arm_triceps_extension"), QStringLiteral("Extensión de tríceps a una mano"),
         QStringLiteral("Tríceps")},
        {QStringLiteral("overhead_triceps"), QStringLiteral("Extensión de tríceps sobre la cabeza"),
         QStringLiteral("Tríceps")},
        {QStringLiteral("bench_dips"), QStringLiteral("Fondos en banco"), QStringLiteral("Tríceps")},
        {QStringLiteral("close_grip_barbell_bench_press"), QStringLiteral("Press de banca agarre cerrado"),
         QStringLiteral("Tríceps")},
        {QStringLiteral("crunches"), QStringLiteral("Abdominales (crunch)"), QStringLiteral("Abdominales")},
        {QStringLiteral("cable_crunch"), QStringLiteral("Crunch en polea"), QStringLiteral("Abdominales")},
        {QStringLiteral("plank"), QStringLiteral("Plancha"), QStringLiteral("Abdominales")},
        {QStringLiteral("side_bridge"), QStringLiteral("Plancha lateral"), QStringLiteral("Abdominales")},
        {QStringLiteral("hanging_leg_raise"), QStringLiteral("Elevación de piernas colgado"),
         QStringLiteral("Abdominales")},
        {QStringLiteral("flat_bench_lying_leg_raise"), QStringLiteral("Elevación de piernas acostado"),
         QStringLiteral("Abdominales")},
        {QStringLiteral("russian_twist"), QStringLiteral("Giros rusos"), QStringLiteral("Abdominales")},
        {QStringLiteral("ab_roller"), QStringLiteral("Rueda abdominal"), QStringLiteral("Abdominales")},
        {QStringLiteral("mountain_climbers"), QStringLiteral("Escaladores"), QStringLiteral("Abdominales")},
        {QStringLiteral("air_bike"), QStringLiteral("Bicicleta abdominal"), QStringLiteral("Abdominales")},
        {QStringLiteral("flutter_kicks"), QStringLiteral("Tijeras"), QStringLiteral("Abdominales")},
        {QStringLiteral("walking_treadmill"), QStringLiteral("Cinta"), QStringLiteral("Cardio")},
        {QStringLiteral("bicycling_stationary"), QStringLiteral("Bicicleta fija"), QStringLiteral("Cardio")},
        {QStringLiteral("rowing_stationary"), QStringLiteral("Remo ergómetro"), QStringLiteral("Cardio")},
        {QStringLiteral("elliptical_trainer"), QStringLiteral("Elíptico"), QStringLiteral("Cardio")},
        {QStringLiteral("rope_jumping"), QStringLiteral("Salto con soga"), QStringLiteral("Cardio")},
        {QStringLiteral("front_box_jump"), QStringLiteral("Salto al cajón"), QStringLiteral("Cardio")},
        {QStringLiteral("one_arm_kettlebell_swings"), QStringLiteral("Swing con pesa rusa"), QStringLiteral("Cardio")},
    };
    return lista;
}

const EjercicioBase* ejercicioBase(const QString& codigo)
{
    for (const EjercicioBase& e : ejercicios())
        if (e.codigo == codigo) return &e;
    return nullptr;
}

const QStringList& gruposMusculares()
{
    static const QStringList grupos{
        QStringLiteral("Pecho"),   QStringLiteral("Espalda"),     QStringLiteral("Piernas"),
        QStringLiteral("Glúteos"), QStringLiteral("Hombros"),     QStringLiteral("Bíceps"),
        QStringLiteral("Tríceps"), QStringLiteral("Abdominales"), QStringLiteral("Cardio"),
    };
    return grupos;
}
