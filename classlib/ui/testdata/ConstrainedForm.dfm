object ConstrainedForm: TConstrainedForm
  Left = 60
  Top = 60
  Width = 300
  Height = 150
  Constraints.MinHeight = 150
  Constraints.MaxHeight = 150
end
